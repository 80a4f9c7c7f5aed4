#include "platform/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace lh {

namespace {
const Input::KeyName kTabKey{"tab"};
const Input::KeyName kShiftKey{"shift"};
const Input::KeyName kEnterKey{"enter"};

std::vector<FocusTarget*>& liveTargets() {
    static std::vector<FocusTarget*> list;
    return list;
}

constexpr Rect kScreen{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};

// Bounds of an element's corners in its root canvas's reference pixels.
Rect canvasRect(const RectTransform& rt, const Canvas& root) {
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : rt.worldCorners()) {
        const Vec2 p = root.worldToCanvas(w);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Insertion sort: stable, in place (no buffer to allocate in a frame), and there are only a
// few dozen controls.
template <class Less>
void insertionSort(std::vector<Focus::Control>& list, std::size_t from, std::size_t to, Less less) {
    for (std::size_t i = from + 1; i < to; ++i) {
        Focus::Control c = list[i];
        std::size_t j = i;
        for (; j > from && less(c, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = c;
    }
}

// Row by row from the top, left to right in a row: a control belongs to the row of the first
// control above it whose height its centre still falls within.
void sortReadingOrder(std::vector<Focus::Control>& list) {
    insertionSort(list, 0, list.size(), [](const Focus::Control& a, const Focus::Control& b) {
        return a.rect.center().y > b.rect.center().y;
    });
    std::size_t rowStart = 0;
    while (rowStart < list.size()) {
        const Rect& first = list[rowStart].rect;
        const float rowBottom = first.center().y - first.height * 0.5f;
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < list.size() && list[rowEnd].rect.center().y >= rowBottom) ++rowEnd;
        insertionSort(list, rowStart, rowEnd, [](const Focus::Control& a, const Focus::Control& b) {
            return a.rect.center().x < b.rect.center().x;
        });
        rowStart = rowEnd;
    }
}

// How far `to` lies from `from` in a direction: along it, plus twice the sideways offset (a
// quarter of that while the two overlap sideways), so that the control straight ahead wins
// over a nearer one off to the side. None when `to` is not that way, or lies more to the side
// than twice as far as it lies that way.
std::optional<float> directedDistance(const Rect& from, const Rect& to, Focus::Move m) {
    const Vec2 d = to.center() - from.center();
    float along = 0, side = 0;
    bool overlap = false;
    switch (m) {
        case Focus::Move::Left: along = -d.x; break;
        case Focus::Move::Right: along = d.x; break;
        case Focus::Move::Up: along = d.y; break;
        case Focus::Move::Down: along = -d.y; break;
        default: return std::nullopt;
    }
    if (m == Focus::Move::Left || m == Focus::Move::Right) {
        side = std::fabs(d.y);
        overlap = to.yMin() < from.yMax() && from.yMin() < to.yMax();
    } else {
        side = std::fabs(d.x);
        overlap = to.xMin() < from.xMax() && from.xMin() < to.xMax();
    }
    if (!(along > 1.0f)) return std::nullopt;
    // Within a wide cone only: left from the bottom row does not jump to a corner at the top.
    if (!overlap && side > 2.0f * along) return std::nullopt;
    return along + (overlap ? 0.5f : 2.0f) * side;
}

}  // namespace

// ---------------------------------------------------------------- FocusTarget

FocusTarget::~FocusTarget() {
    auto& list = liveTargets();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void FocusTarget::onEnable() { liveTargets().push_back(this); }

void FocusTarget::onDisable() {
    auto& list = liveTargets();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<FocusTarget*>& FocusTarget::live() { return liveTargets(); }

// ---------------------------------------------------------------- Focus

Focus::Focus(Engine& engine, EventSystem& ui) : m_engine(engine), m_ui(ui) { m_controls.reserve(32); }

void Focus::claimDirections() {
    m_claimFrame = m_engine.time().frameCount();
    m_claimed = true;
}

bool Focus::directionsClaimed() const {
    const std::uint64_t now = m_engine.time().frameCount();
    return m_claimed && (m_claimFrame == now || m_claimFrame + 1 == now);
}

std::optional<Focus::Control> Focus::checkButton(Button& b) const {
    GameObject& obj = b.gameObject();
    if (&b.scene() != &m_engine.scene() || !b.isActiveAndEnabled() || !b.interactable()) return std::nullopt;
    if (obj.destroyRequested()) return std::nullopt;
    RectTransform* rt = obj.getComponent<RectTransform>();
    Canvas* root = Canvas::rootOf(obj);
    if (!rt || !root || !root->isScreenSpace() || !root->isActiveAndEnabled()) return std::nullopt;
    const Rect r = canvasRect(*rt, *root);
    if (!(r.width > 0) || !(r.height > 0)) return std::nullopt;
    // What a finger at its centre would press: nothing else on top, and on the screen.
    const Vec2 c = r.center();
    if (!kScreen.contains(c)) return std::nullopt;
    if (EventSystem::selectableFor(m_ui.hitTest(c)) != &b) return std::nullopt;
    Control out;
    out.object = &obj;
    out.button = &b;
    out.rect = r;
    out.screen = m_ui.canvasToScreen(c);
    return out;
}

std::optional<Focus::Control> Focus::checkTarget(FocusTarget& t) const {
    GameObject& obj = t.gameObject();
    if (&t.scene() != &m_engine.scene() || !t.isActiveAndEnabled() || obj.destroyRequested()) return std::nullopt;
    if (t.canAct && !t.canAct()) return std::nullopt;
    Collider* volume = obj.getComponent<Collider>();
    Camera* cam = Camera::main();
    if (!volume || !volume->isActiveAndEnabled() || !cam) return std::nullopt;
    const Bounds b = volume->worldBounds();
    // The volume as the camera sees it, cut to the screen: a box half off the edge is pressed
    // in the middle of the part that shows, where a finger would go.
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        const Vec3 s = cam->worldToScreenPoint(corner);
        if (!(s.z > 0)) return std::nullopt;  // partly behind the camera: nothing to aim at
        const Vec2 p = m_ui.screenToCanvas(Vec2(s.x, s.y));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    lo = glm::max(lo, kScreen.min());
    hi = glm::min(hi, kScreen.max());
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return std::nullopt;
    const Rect shown{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    const Vec2 cp = shown.center();
    if (m_ui.hitTest(cp)) return std::nullopt;
    const Vec2 screen = m_ui.canvasToScreen(cp);
    const Ray ray = cam->screenPointToRay(screen);
    if (t.throughOthers) {
        if (!volume->intersectRay(ray, std::numeric_limits<float>::infinity())) return std::nullopt;
    } else {
        auto hit = m_engine.physics().raycast(ray);
        if (!hit || hit->collider != volume) return std::nullopt;
    }
    Control out;
    out.object = &obj;
    out.target = &t;
    out.rect = shown;
    out.screen = screen;
    return out;
}

std::optional<Focus::Control> Focus::check(GameObject* obj) const {
    if (!obj || !obj->activeInHierarchy()) return std::nullopt;
    if (Button* b = obj->getComponent<Button>())
        if (auto c = checkButton(*b)) return c;
    if (FocusTarget* t = obj->getComponent<FocusTarget>()) return checkTarget(*t);
    return std::nullopt;
}

void Focus::gather() {
    m_controls.clear();
    for (Selectable* s : Selectable::live())
        if (auto* b = dynamic_cast<Button*>(s))
            if (auto c = checkButton(*b)) m_controls.push_back(*c);
    for (FocusTarget* t : FocusTarget::live())
        if (auto c = checkTarget(*t)) m_controls.push_back(*c);
    sortReadingOrder(m_controls);
}

const std::vector<Focus::Control>& Focus::controls() {
    gather();
    return m_controls;
}

void Focus::setCurrent(GameObject* obj) {
    GameObject* old = m_current.get();
    if (old == obj) return;
    if (old) {
        // Remembered, so that the control under a window gets the focus back when it closes.
        for (int i = kHistory - 1; i > 0; --i) m_history[i] = m_history[i - 1];
        m_history[0] = old;
    }
    m_current = obj;
}

void Focus::replaceLost() {
    gather();
    if (m_controls.empty()) {
        m_current.reset();
        return;
    }
    auto inList = [this](GameObject* obj) {
        for (const Control& c : m_controls)
            if (c.object == obj) return true;
        return false;
    };
    for (const Weak<GameObject>& h : m_history)
        if (GameObject* obj = h.get(); obj && inList(obj)) {
            m_current = obj;
            return;
        }
    for (const Control& c : m_controls)
        if (c.button && c.button->focusFirst) {
            setCurrent(c.object);
            return;
        }
    setCurrent(m_controls.front().object);
    // A screen's controls may come a few frames apart (a lesson's lock lifting on arrival): the
    // first of them is only a stand-in until a focusFirst button shows.
    m_provisionalUntil = m_engine.time().frameCount() + kProvisionalFrames;
}

GameObject* Focus::current() {
    if (!check(m_current.get())) replaceLost();
    return m_current.get();
}

GameObject* Focus::peek() const {
    GameObject* obj = m_current.get();
    return check(obj) ? obj : nullptr;
}

std::optional<Rect> Focus::rect() const {
    auto c = check(m_current.get());
    if (!c) return std::nullopt;
    return c->rect;
}

void Focus::move(Move m) {
    auto cur = check(current());
    if (!cur) return;
    if (cur->target && cur->target->onStep && (m == Move::Left || m == Move::Right)) {
        Function<void(int)> step = cur->target->onStep;
        step(m == Move::Left ? -1 : 1);
        return;
    }
    gather();
    if (m_controls.empty()) return;
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].object == cur->object) at = i;
    GameObject* next = nullptr;
    if (m == Move::Next) {
        next = m_controls[(at + 1) % m_controls.size()].object;
    } else if (m == Move::Previous) {
        next = m_controls[(at + m_controls.size() - 1) % m_controls.size()].object;
    } else {
        float best = 1e30f;
        for (const Control& c : m_controls) {
            if (c.object == cur->object) continue;
            if (auto d = directedDistance(cur->rect, c.rect, m); d && *d < best) best = *d, next = c.object;
        }
    }
    if (next) setCurrent(next);
}

void Focus::press() {
    if (auto c = check(current())) pressControl(*c);
}

void Focus::pressControl(const Control& c) {
    if (c.button) {
        c.button->click();
        return;
    }
    if (!c.target) return;
    if (!c.target->onPress.empty()) {
        // A copy: an action may destroy the target or change its list.
        std::vector<Callback> actions = c.target->onPress;
        for (const Callback& cb : actions)
            if (cb) cb();
        return;
    }
    Input& in = m_engine.input();
    // A finger or mouse button already down is the player's gesture; a tap now would end it.
    if (in.pointerHeld() || m_releasePending) return;
    m_tapAt = c.screen;
    in.pointerDown(m_tapAt);
    m_releasePending = true;
    m_tapFrame = m_engine.time().frameCount();
}

void Focus::process() {
    Input& in = m_engine.input();
    bool ownPress = false;
    if (m_releasePending && m_engine.time().frameCount() > m_tapFrame) {
        // The tap's press is this frame's; its release comes in the next.
        ownPress = in.pointerPressed();
        in.pointerUp(m_tapAt);
        m_releasePending = false;
    }
    // The pointer's own press puts the ring away (a tap this focus made does not).
    if (in.pointerPressed() && !ownPress) m_visible = false;

    using A = Input::Action;
    const bool free = !directionsClaimed();
    std::optional<Move> move;
    if (in.keyDown(kTabKey))
        move = in.key(kShiftKey) ? Move::Previous : Move::Next;
    else if (free && in.actionDown(A::Left))
        move = Move::Left;
    else if (free && in.actionDown(A::Right))
        move = Move::Right;
    else if (free && in.actionDown(A::Up))
        move = Move::Up;
    else if (free && in.actionDown(A::Down))
        move = Move::Down;
    const bool pressed = in.keyDown(kEnterKey) || (free && in.actionDown(A::Tap));
    // A focus whose control went away (a screen changed, a window opened or closed) moves on
    // at once, so that the ring is always where the next key acts.
    bool moved = false;
    if ((m_visible || move || pressed) && !check(m_current.get())) {
        m_provisionalUntil = 0;
        replaceLost();
        moved = true;
    } else if (m_visible && m_engine.time().frameCount() < m_provisionalUntil) {
        gather();
        for (const Control& c : m_controls)
            if (c.button && c.button->focusFirst && c.object != m_current.get()) {
                m_current = c.object;
                m_provisionalUntil = 0;
                break;
            }
    }
    if (!move && !pressed) return;
    if (!m_visible || moved) {
        // The first key shows where the focus is; the next one acts.
        m_visible = true;
        return;
    }
    m_provisionalUntil = 0;  // the player acts on where it is: it stays their choice
    if (move)
        this->move(*move);
    else
        press();
}

}  // namespace lh
