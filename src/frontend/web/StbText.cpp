// The font rasteriser's code. On the desktop it comes compiled in Debian's libstb; the page
// compiles the same headers here.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>
