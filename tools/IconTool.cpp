// Writes the game's icon as PNG files for the desktop's menus, at build time:
//   lanehound_icons OUTPUT_DIR SIZE...  ->  OUTPUT_DIR/<size>x<size>/apps/lanehound.png
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/AppIcon.h"

// Paints the icon afresh for each size on the command line and writes the PNGs in argument order.
// A size is checked only when its turn comes, so a bad one stops the run with the earlier files
// already written. Exit code 2 means bad arguments, 1 a failed write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text with no leading number becomes 0 in atoi and is refused here.
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "%s: '%s' is not an icon size\n", argv[0], argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = out / (side + "x" + side) / "apps";
        std::error_code ec;
        // With ec this does not throw; a missing directory shows up as a failed write below.
        std::filesystem::create_directories(dir, ec);
        const std::string file = (dir / "lanehound.png").string();
        const auto px = lh::paintAppIcon(size);
        if (!stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
            return 1;
        }
    }
    return 0;
}
