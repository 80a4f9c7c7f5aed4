// The content loaders on any bytes: the first byte picks the file (road, obstacles, tuning,
// dogs), the rest is its text. Whatever the bytes, the loader gives an answer and a message;
// nothing crashes, overflows or runs away.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/DataFile.h"
#include "content/DogContent.h"
#include "content/RunContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const lh::DataFile file = lh::DataFile::parse(text, "fuzz.json");
    switch (data[0] % 4) {
        case 0: {
            lh::RunContent c;
            c.parseRoad(file);
            break;
        }
        case 1: {
            lh::RunContent c;
            c.parseObstacles(file);
            break;
        }
        case 2: {
            lh::RunContent c;
            c.parseTuning(file);
            break;
        }
        default: {
            lh::DogContent c;
            std::string error;
            c.parse(file, error);
        }
    }
    return 0;
}
