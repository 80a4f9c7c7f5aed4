#include "frontend/InputBridge.h"

#include <cstring>

#include "frontend/FrameRenderer.h"
#include "frontend/VideoOverlay.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "widgets/FpsDisplay.h"

namespace lh {

namespace {

// While a video plays, the keys and buttons that press its one control (skip, then close).
bool videoKey(const char* key) {
    return std::strcmp(key, "escape") == 0 || std::strcmp(key, "enter") == 0 ||
           std::strcmp(key, "space") == 0;
}
bool videoPadButton(const char* button) {
    return std::strcmp(button, "a") == 0 || std::strcmp(button, "b") == 0;
}

}  // namespace

void InputBridge::feed(Engine& engine, const std::vector<InputEvent>& events, VideoOverlay* video,
                       Vec2 window, float uiScale) {
    using K = InputEvent::Kind;
    Input& in = engine.input();
    m_f3 = false;
    const bool videoUp = video && video->active();
    for (const InputEvent& ev : events) {
        const bool isPointer =
            ev.kind == K::PointerDown || ev.kind == K::PointerMove || ev.kind == K::PointerUp;
        if (videoUp && isPointer) {
            if (ev.kind == K::PointerDown) video->press(ev.position, window, uiScale);
            continue;
        }
        switch (ev.kind) {
            case K::PointerDown:
                in.pointerDown(ev.position);
                break;
            case K::PointerMove:
                in.pointerMove(ev.position);
                break;
            case K::PointerUp:
                in.pointerUp(ev.position);
                break;
            case K::KeyDown:
            case K::KeyUp: {
                const bool down = ev.kind == K::KeyDown;
                if (down && std::strcmp(ev.key.data(), "f3") == 0) m_f3 = true;
                if (videoUp && videoKey(ev.key.data())) {
                    if (down) video->back();
                    continue;  // the back key belongs to the video while it plays
                }
                in.keyEvent(ev.key.data(), down);
                break;
            }
            case K::PadDown:
            case K::PadUp: {
                const bool down = ev.kind == K::PadDown;
                if (videoUp && videoPadButton(ev.key.data())) {
                    if (down) video->back();
                    continue;
                }
                in.padButton(ev.key.data(), down);
                break;
            }
            case K::PadConnected:
                in.padConnection(true);
                break;
            case K::PadDisconnected:
                in.padConnection(false);
                break;
        }
    }
    // A video that starts mid-press must not leave the game's pointer held.
    if (videoUp && !m_videoWasUp) in.releaseAll();
    m_videoWasUp = videoUp;
}

bool InputBridge::onFocusLost(Engine& engine) {
    // Whatever was held when the window went away is let go.
    engine.input().releaseAll();
    return pressPauseButton(engine);
}

bool InputBridge::pressPauseButton(Engine& engine) {
    // Until the game has run its first frame the menu has not yet hidden the run's buttons.
    if (engine.time().frameCount() < 2) return false;
    // find() only sees active objects: outside a run the button is hidden and nothing happens.
    GameObject* obj = engine.scene().find("pauseBtn");
    if (!obj) return false;
    Button* button = obj->getComponent<Button>();
    if (!button || !button->interactable()) return false;
    return button->click();
}

void InputBridge::afterTick(Engine& engine, FrameRenderer& renderer) {
    if (!m_f3) return;
    // The game's own frame-time widget when the scene has one; else the frontend's readout.
    if (FpsDisplay* fps = engine.scene().findFirstOfType<FpsDisplay>()) {
        fps->setShowing(!fps->showing);
        return;
    }
    renderer.toggleFrameTimes();
}

}  // namespace lh
