// One input event as the frontends hand it to the game: the primary pointer in drawable pixels
// (origin bottom-left, y upward), a key by its lower-case name, or a gamepad's button or its
// coming and going. The desktop's EventMapper and the browser's BrowserInput both queue these;
// InputBridge feeds them to the engine.
#pragma once

#include <array>

#include "platform/Math.h"

namespace lh {

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        PadConnected,
        PadDisconnected
    } kind;
    Vec2 position{0, 0};         // pointer events: drawable pixels, origin bottom-left
    std::array<char, 16> key{};  // key events: lower-case name; pad events: the button (NUL-terminated)
};

}  // namespace lh
