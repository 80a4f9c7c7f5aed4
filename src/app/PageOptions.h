// The page's address options, the browser's counterpart of the command line: "?seed=N" (the
// road's seed), "?now=2030-01-01T12:00:00" (the game's local wall clock at start), "?fps=N" and
// "?hold" (the page runs only what lanehound.play() hands it, at the fixed headless frame time,
// so that a replay in the page matches the headless runner's). Values may be percent-encoded.
// Plain data plus one parse function; the web main acts on the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace lh {

struct PageOptions {
    std::optional<std::uint32_t> seed;  // none: a fresh road each visit
    std::optional<DateTime> now;
    int fps = 60;
    bool hold = false;
};

struct PageOptionsResult {
    PageOptions options;
    std::string error;  // "seed: '12x' is not a whole number from 0 to 4294967295"; empty when fine
};

// `query` is the address's search part, with or without its leading '?'. Unknown names are
// left alone (the page's address may carry others); a bad value of a known one is an error.
PageOptionsResult parsePageOptions(std::string_view query);

}  // namespace lh
