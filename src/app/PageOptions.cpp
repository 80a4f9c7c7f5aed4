/*
 * Reads a query string into typed settings. parsePageOptions() cuts the text at each '&' and at
 * the first '=' of a pair, decodes both halves, then checks the value by its name. The first bad
 * value fills `error` and stops, with the settings of earlier pairs still in the result. Unknown
 * names are skipped, and a repeated seed, now or fps takes its last value.
 */
#include "app/PageOptions.h"

namespace lh {

namespace {

// Accepts both cases, so 'b' and 'B' give 11; -1 lets decode() test a character before using it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%3A" and "+" as a form sends them; a broken escape is kept as it stands.
std::string decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // "%3A" gives 3 * 16 + 10 = 58, a colon. Adding 2 here and 1 in the loop header steps
            // over the whole escape. A '%' without two characters after it, as in "a%4", never
            // gets here.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The caller's length cap keeps v from overflowing; the callers here pass 10 at most.
std::optional<long long> digits(const std::string& s, std::size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The value as a message shows it: quoted, cut short, control bytes escaped.
std::string shown(const std::string& v) {
    std::string out = "'";
    // The limit counts input bytes, so a value full of escapes can be shown longer than 40
    // characters.
    for (std::size_t i = 0; i < v.size() && i < 40; ++i) {
        // Where char is signed, a byte above 127 would be negative, pass the test for control
        // bytes and index outside kHexDigits.
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char kHexDigits[] = "0123456789abcdef";
            out += "\\x";
            // A newline, 0x0a, splits into 0 and 10 and is shown as \x0a.
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (v.size() > 40) out += "...";
    return out + "'";
}

}  // namespace

PageOptionsResult parsePageOptions(std::string_view query) {
    PageOptionsResult r;
    PageOptions& o = r.options;
    if (!query.empty() && query[0] == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        // Without an '&' the position is npos and this takes all that is left; the next line then
        // empties the query and ends the loop.
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // Decoded only after the split, so an escaped '&' or '=' stays part of its name or value.
        const std::string name = decode(pair.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? decode(pair.substr(eq + 1)) : std::string();
        if (name == "seed") {
            const auto v = digits(value, 10);
            if (!v || *v > 0xffffffffLL) {
                r.error = "seed: " + shown(value) + " is not a whole number from 0 to 4294967295";
                return r;
            }
            o.seed = static_cast<std::uint32_t>(*v);
        } else if (name == "now") {
            o.now = DateTime::parseIsoLocal(value);
            if (!o.now) {
                r.error = "now: " + shown(value) + " is not a local time like 2030-01-01T12:00:00";
                return r;
            }
        } else if (name == "fps") {
            // As on the command line: below 3 frames a second the game runs slower than the clock.
            const auto v = digits(value, 5);
            if (!v || *v < 3 || *v > 1000) {
                r.error = "fps: " + shown(value) + " is not a whole number from 3 to 1000";
                return r;
            }
            o.fps = static_cast<int>(*v);
        } else if (name == "hold") {
            // A bare "hold" and "hold=" both switch it on. No value switches it off: "hold=0" is
            // an error.
            if (hasValue && value != "1" && value != "true" && !value.empty()) {
                r.error = "hold: " + shown(value) + " is not 1 or true (or nothing)";
                return r;
            }
            o.hold = true;
        }
    }
    return r;
}

}  // namespace lh
