// The input-script reader on any bytes: a script or a "FILE:LINE: message" error, every
// message's quoted words short and free of control bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lh::ScriptParseResult r = lh::Script::parse(text, "fuzz.txt");
    if (!r.script) {
        for (char c : r.error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();  // a control byte leaked
        if (r.error.size() > 400) std::abort();  // a word was not cut
    }
    return 0;
}
