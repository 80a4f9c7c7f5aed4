#include "platform/Render.h"
