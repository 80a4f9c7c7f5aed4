#include "app/ScriptPlayer.h"

#include <algorithm>
#include <ostream>

#include "app/StateDump.h"
#include "platform/Ads.h"
#include "platform/Camera.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {

namespace {

// A wait is over once the real clock is within a quarter frame of its end: frame times are
// floats (1/50 s rounds down), and thousands of them drift well past any fixed tolerance,
// which would cost a long wait one frame too many.
constexpr double kWaitSlackFrames = 0.25;
constexpr double kWaitSlackMin = 1e-6;

void pointerDown(Engine& e, Vec2 at) {
    e.input().pointerDown(at);
}
void pointerMove(Engine& e, Vec2 at) {
    e.input().pointerMove(at);
}
void pointerUp(Engine& e, Vec2 at) {
    e.input().pointerUp(at);
}
void keyDown(Engine& e, const std::string& name) {
    e.input().keyEvent(name, true);
}
void keyUp(Engine& e, const std::string& name) {
    e.input().keyEvent(name, false);
}

// The centre of an interface element on a screen canvas, in screen pixels.
std::optional<Vec2> elementCentre(Engine& e, const GameObject& obj) {
    if (!obj.getComponent<RectTransform>()) return std::nullopt;
    return e.ui().elementScreenCentre(obj);
}

// The centre of the object's contact volume as the main camera sees it; none when the object
// has no live volume, there is no camera, or the point is behind it.
std::optional<Vec2> volumeCentre(GameObject& obj) {
    Collider* volume = obj.getComponent<Collider>();
    Camera* camera = Camera::main();
    if (!volume || !volume->isActiveAndEnabled() || !camera) return std::nullopt;
    const Vec3 p = camera->worldToScreenPoint(volume->worldBounds().center());
    if (!(p.z > 0)) return std::nullopt;
    return Vec2(p.x, p.y);
}

Vec2 screenCentre(Engine& e) {
    return Vec2(static_cast<float>(e.screenWidth()) * 0.5f, static_cast<float>(e.screenHeight()) * 0.5f);
}

Vec2 swipeStep(ScriptCommand::Direction d) {
    const float step = ScriptPlayer::kSwipePixels / ScriptPlayer::kSwipeMoveFrames;
    switch (d) {
        case ScriptCommand::Direction::Left:
            return Vec2(-step, 0);
        case ScriptCommand::Direction::Right:
            return Vec2(step, 0);
        case ScriptCommand::Direction::Up:
            return Vec2(0, step);  // screen y points up
        case ScriptCommand::Direction::Down:
            return Vec2(0, -step);
    }
    return Vec2(0, 0);
}

AdsService::Outcome toOutcome(ScriptCommand::AdOutcome o) {
    switch (o) {
        case ScriptCommand::AdOutcome::Finished:
            return AdsService::Outcome::Finished;
        case ScriptCommand::AdOutcome::Skipped:
            return AdsService::Outcome::Skipped;
        case ScriptCommand::AdOutcome::Failed:
            return AdsService::Outcome::Failed;
        case ScriptCommand::AdOutcome::Unavailable:
            return AdsService::Outcome::Unavailable;
    }
    return AdsService::Outcome::Finished;
}

const char* buttonOf(ScriptCommand::Answer a) {
    switch (a) {
        case ScriptCommand::Answer::Red:
            return "RedButton";
        case ScriptCommand::Answer::Green:
            return "GreenButton";
        case ScriptCommand::Answer::Ok:
            return "OkButton";
    }
    return "OkButton";
}

}  // namespace

ScriptPlayer::ScriptPlayer(const Script& script, std::ostream& dumpOut) : m_script(script), m_out(dumpOut) {}

std::optional<Vec2> ScriptPlayer::clickPoint(Engine& engine, const std::string& name) {
    // Interface elements first: a button drawn over a scene object is what a finger would hit.
    for (GameObject* obj : engine.scene().objects())
        if (obj && obj->activeInHierarchy() && obj->name() == name)
            if (auto at = elementCentre(engine, *obj)) return at;
    for (GameObject* obj : engine.scene().objects())
        if (obj && obj->activeInHierarchy() && obj->name() == name)
            if (auto at = volumeCentre(*obj)) return at;
    return std::nullopt;
}

std::optional<Vec2> ScriptPlayer::answerPoint(Engine& engine, const std::string& buttonName,
                                              std::string& why) {
    // Windows are added under the canvas as they open, so the last active one is on top.
    GameObject* top = nullptr;
    for (GameObject* obj : engine.scene().objects())
        if (obj && obj->activeInHierarchy() && !obj->destroyRequested() && obj->name() == "InfoWindow")
            top = obj;
    if (!top) {
        why = "no info window is open";
        return std::nullopt;
    }
    GameObject* button = top->findDescendant(buttonName);
    if (!button || !button->activeInHierarchy()) {
        why = "the open info window shows no " + buttonName;
        return std::nullopt;
    }
    auto at = elementCentre(engine, *button);
    if (!at) why = "the " + buttonName + " of the open info window is not an interface element";
    return at;
}

bool ScriptPlayer::fail(const ScriptCommand& cmd, const std::string& message) {
    m_error = Script::where(m_script.fileName(), cmd.line, message);
    return false;
}

void ScriptPlayer::nextCommand() {
    ++m_next;
    m_phase = 0;
}

bool ScriptPlayer::beforeFrame(Engine& engine) {
    while (!failed() && m_next < m_script.commands().size()) {
        const ScriptCommand& cmd = m_script.commands()[m_next];
        if (stepCommand(engine, cmd)) return true;
        if (failed()) return false;
        nextCommand();
    }
    return false;
}

bool ScriptPlayer::stepCommand(Engine& e, const ScriptCommand& cmd) {
    using K = ScriptCommand::Kind;
    const int phase = m_phase++;
    switch (cmd.kind) {
        case K::Wait:
            if (phase == 0) m_waitUntil = e.time().realtimeExact() + cmd.seconds;
            return e.time().realtimeExact() <
                   m_waitUntil - std::max(kWaitSlackMin, kWaitSlackFrames * e.time().unscaledDeltaTime());
        case K::Frames:
            if (phase == 0) m_framesLeft = cmd.count;
            return m_framesLeft-- > 0;
        case K::Click:
        case K::Answer:
        case K::Tap:
            // A press and a release over two frames, at the element, the button or the centre.
            if (phase == 0) {
                std::optional<Vec2> at;
                if (cmd.kind == K::Tap) {
                    at = screenCentre(e);
                } else if (cmd.kind == K::Click) {
                    at = clickPoint(e, cmd.name);
                    if (!at) return fail(cmd, "nothing active is called " + Script::quote(cmd.name));
                } else {
                    std::string why;
                    at = answerPoint(e, buttonOf(cmd.answer), why);
                    if (!at) return fail(cmd, "answer: " + why);
                }
                m_at = *at;
                pointerDown(e, m_at);
                return true;
            }
            if (phase == 1) {
                pointerUp(e, m_at);
                return true;
            }
            return false;
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            if (phase > 0) return false;
            if (cmd.kind == K::PointerDown)
                pointerDown(e, Vec2(cmd.x, cmd.y));
            else if (cmd.kind == K::PointerMove)
                pointerMove(e, Vec2(cmd.x, cmd.y));
            else
                pointerUp(e, Vec2(cmd.x, cmd.y));
            return true;
        case K::Swipe:
            // Down, kSwipeMoveFrames moves, then the release on a frame of its own, so that the
            // last move is seen while the pointer is still held.
            if (phase == 0) {
                m_at = screenCentre(e);
                pointerDown(e, m_at);
                return true;
            }
            if (phase <= kSwipeMoveFrames) {
                m_at += swipeStep(cmd.direction);
                pointerMove(e, m_at);
                return true;
            }
            if (phase == kSwipeMoveFrames + 1) {
                pointerUp(e, m_at);
                return true;
            }
            return false;
        case K::Key: {
            // "shift+tab": shift goes down first and up last, as fingers do it.
            const bool shifted = cmd.name.rfind("shift+", 0) == 0;
            const std::string key = shifted ? cmd.name.substr(6) : cmd.name;
            if (phase == 0) {
                if (shifted) keyDown(e, "shift");
                keyDown(e, key);
                return true;
            }
            if (phase == 1) {
                keyUp(e, key);
                if (shifted) keyUp(e, "shift");
                return true;
            }
            return false;
        }
        case K::Pad:
            if (cmd.name == "connect" || cmd.name == "disconnect") {
                if (phase > 0) return false;
                e.input().padConnection(cmd.name == "connect");
                return true;
            }
            if (phase == 0) {
                e.input().padButton(cmd.name, true);
                return true;
            }
            if (phase == 1) {
                e.input().padButton(cmd.name, false);
                return true;
            }
            return false;
        case K::Ad:
            e.ads().setNextOutcome(toOutcome(cmd.ad));
            return false;
        case K::Clock:
            e.clock().advanceSeconds(cmd.seconds);
            return false;
        case K::Dump:
            m_out << StateDump::line(e) << '\n' << std::flush;
            return false;
    }
    return false;
}

}  // namespace lh
