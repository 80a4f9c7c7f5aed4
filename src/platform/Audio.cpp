#include "platform/Audio.h"
namespace lh {

}  // namespace lh
