// The saved values the game parses: the cyber-box date as text and as its 64-bit binary form
// (decoded, converted between UTC and local time, printed, compared with now as the box does),
// and the owned-device masks with any shift count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/DateTime.h"
#include "progress/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int64_t binary = 0;
    if (auto parsed = lh::DateTime::parseBinaryText(text)) binary = *parsed;
    else if (size >= sizeof binary) std::memcpy(&binary, data, sizeof binary);
    const lh::DateTime d = lh::DateTime::fromBinary(binary);
    if (d.ticks() < lh::DateTime::kMinTicks || d.ticks() > lh::DateTime::kMaxTicks) std::abort();
    (void)d.toIsoString();
    (void)d.toUniversalTime().toLocalTime().toBinary();
    (void)(lh::Clock().now() - d).totalMilliseconds();
    (void)lh::DateTime::fromBinary(d.toBinary());
    if (size >= 8) {
        int mask = 0, index = 0;
        std::memcpy(&mask, data, 4);
        std::memcpy(&index, data + 4, 4);
        const std::uint32_t owned = static_cast<std::uint32_t>(mask) | lh::PlayerSettings::bit(index);
        if (!(owned & lh::PlayerSettings::bit(index))) std::abort();
    }
    return 0;
}
