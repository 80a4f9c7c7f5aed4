/*
 * Computes element rectangles, tracks live canvases and selectables in process-wide lists, and
 * turns pointer state into presses, drags and clicks. A pointer position goes from window pixels
 * to reference pixels, then to a world point on a canvas, then into each candidate element's local
 * space for the hit test. From the object hit, the search climbs the parents to a selectable,
 * whose virtual pointer methods click a button or move a slider. Sizes are worked out on demand
 * from anchors and size delta, while placement lives in the transform, so a layout change has to
 * save and restore anchored positions around itself.
 */
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Input.h"
#include "platform/Scene.h"

namespace lh {

namespace {

// Does nothing when the item is absent, so a destructor can call it after onDisable already has.
// The remaining entries keep their order, which screenCanvases needs for canvases of equal
// sortOrder.
template <class T>
void eraseFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Built on first use, so it exists whenever the first canvas registers. The pointers are not
// owned: onDisable and the destructor take them out.
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

std::vector<Selectable*>& liveSelectables() {
    static std::vector<Selectable*> list;
    return list;
}

// Alpha is multiplied too: a half-transparent image under a tint of alpha 0.5 ends at 0.25.
Color multiply(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

}  // namespace

// ---------------------------------------------------------------- RectTransform

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

// Blends the anchors by the pivot and maps that fraction onto the parent's rectangle. In a 200 x
// 100 parent with a centred pivot, whose corner is (-100, -50), anchors at (1, 1) give (100, 50).
// Without a parent rectangle the reference is zero, so anchored and local position coincide.
Vec2 RectTransform::anchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return Vec2(0, 0);
    Rect pr = p->rect();
    Vec2 a = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return pr.min() + pr.size() * a;
}

// Climbs the parents on each call; nothing is cached. With anchors 0 to 1 and a size delta of -20,
// a 300 wide parent gives 280; equal anchors cancel the parent term and leave the delta alone.
Vec2 RectTransform::size() const {
    RectTransform* p = parentRect();
    Vec2 parentSize = p ? p->size() : Vec2(0, 0);
    return parentSize * (m_anchorMax - m_anchorMin) + m_sizeDelta;
}

// Places the pivot at the local origin: size 100 x 40 with pivot (0, 0.5) gives a corner at (0,
// -20).
Rect RectTransform::rect() const {
    Vec2 s = size();
    return Rect{-s.x * m_pivot.x, -s.y * m_pivot.y, s.x, s.y};
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3& lp = transform().localPosition();
    return Vec2(lp.x, lp.y) - anchorReference();
}

// Only x and y are replaced, so the local z survives.
void RectTransform::setAnchoredPosition(const Vec2& p) {
    Vec3 lp = transform().localPosition();
    Vec2 at = anchorReference() + p;
    lp.x = at.x;
    lp.y = at.y;
    transform().setLocalPosition(lp);
}

void RectTransform::setAnchorMin(const Vec2& a) { setAnchors(a, m_anchorMax); }
void RectTransform::setAnchorMax(const Vec2& a) { setAnchors(m_anchorMin, a); }

namespace {
// Anchored positions of a subtree saved across a change of size or pivot. Layout changes do
// not nest (restoring only moves transforms), so one scratch list serves them all.
std::vector<std::pair<Weak<RectTransform>, Vec2>>& layoutScratch() {
    static std::vector<std::pair<Weak<RectTransform>, Vec2>> saved;
    return saved;
}
// Stops at a child without a RectTransform. Elements directly below such a child have no parent
// rectangle, so neither their size nor their reference point depends on the one being changed.
void saveSubtree(const GameObject& obj, std::vector<std::pair<Weak<RectTransform>, Vec2>>& out) {
    for (GameObject* child : obj.children())
        if (RectTransform* rt = child->getComponent<RectTransform>()) {
            out.emplace_back(rt, rt->anchoredPosition());
            saveSubtree(*child, out);
        }
}
}  // namespace

template <class F>
void RectTransform::changeLayout(F&& change) {
    // This element keeps its anchored position, and so does everything inside it: a resized
    // panel carries its anchored children along, as the layout promises.
    auto& saved = layoutScratch();
    // The list is shared, so a change that started another layout change would wipe the entries
    // still to be restored.
    saved.clear();
    saved.emplace_back(this, anchoredPosition());
    saveSubtree(gameObject(), saved);
    // Anchored positions derive from the current layout and must be read before this call. If a
    // centred parent grows from 100 to 200 wide, a child sitting on its right edge keeps anchored
    // x 0 while its local x goes from 50 to 100.
    change();
    for (auto& [rt, pos] : saved)
        if (RectTransform* r = rt.get()) r->setAnchoredPosition(pos);
    saved.clear();
}

void RectTransform::setAnchors(const Vec2& min, const Vec2& max) {
    changeLayout([&] {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}

void RectTransform::setPivot(const Vec2& p) {
    changeLayout([&] { m_pivot = p; });
}

void RectTransform::setSizeDelta(const Vec2& s) {
    changeLayout([&] { m_sizeDelta = s; });
}

// Solves the size formula for the delta: 150 wide in a 200 wide parent, with anchors spanning half
// of it, needs a delta of 50.
void RectTransform::setSize(const Vec2& s) {
    RectTransform* p = parentRect();
    Vec2 parentSize = p ? p->size() : Vec2(0, 0);
    setSizeDelta(s - parentSize * (m_anchorMax - m_anchorMin));
}

void RectTransform::stretchToParent() {
    changeLayout([&] {
        m_anchorMin = Vec2(0, 0);
        m_anchorMax = Vec2(1, 1);
        m_pivot = Vec2(0.5f, 0.5f);
        m_sizeDelta = Vec2(0, 0);
    });
    // Has to follow changeLayout, which ends by writing the old anchored position back.
    setAnchoredPosition(Vec2(0, 0));
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint(Vec3(r.xMin(), r.yMin(), 0)), t.transformPoint(Vec3(r.xMin(), r.yMax(), 0)),
            t.transformPoint(Vec3(r.xMax(), r.yMax(), 0)), t.transformPoint(Vec3(r.xMax(), r.yMin(), 0))};
}

// Folds in all four corners, since rotation can make any of them the extreme: a 10 x 10 square
// turned by 45 degrees has bounds about 14.1 wide.
Rect RectTransform::worldRect() const {
    auto c = worldCorners();
    Vec2 lo(c[0].x, c[0].y), hi = lo;
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p.x, p.y));
        hi = glm::max(hi, Vec2(p.x, p.y));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform* createElement(Scene& scene, std::string name, GameObject* parent, const Vec2& size,
                             const Vec2& anchoredPosition) {
    GameObject* obj = scene.createObject(std::move(name), parent);
    auto* rt = obj->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(anchoredPosition);
    return rt;
}

// ---------------------------------------------------------------- Canvas

Canvas::~Canvas() { eraseFrom(liveCanvases(), this); }

void Canvas::awake() { applyScreenLayout(); }

// A canvas enabled again joins the end of the list, so among screen canvases of equal sortOrder it
// moves to the top and is hit first.
void Canvas::onEnable() {
    applyScreenLayout();
    liveCanvases().push_back(this);
}

void Canvas::onDisable() { eraseFrom(liveCanvases(), this); }

// Switching to world space leaves the rectangle and transform as they were, because
// applyScreenLayout returns early for that mode.
void Canvas::setRenderMode(RenderMode m) {
    m_mode = m;
    applyScreenLayout();
}

RectTransform* Canvas::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

// The search starts at the parent; starting here would find this canvas itself.
bool Canvas::isRoot() const {
    GameObject* p = gameObject().parent();
    return !p || !p->getComponentInParent<Canvas>();
}

void Canvas::applyScreenLayout() {
    if (m_mode != RenderMode::ScreenSpace || !isRoot()) return;
    // A screen canvas sits at the world origin so that its elements' world positions are
    // reference pixels (the coin flights mix canvas and element positions freely).
    if (RectTransform* rt = rectTransform()) {
        // Zero anchors remove any parent size from the result, and a zero pivot puts the
        // bottom-left corner at the local origin. The default pivot would put it at (-360, -640).
        rt->setAnchors(Vec2(0, 0), Vec2(0, 0));
        rt->setPivot(Vec2(0, 0));
        rt->setSizeDelta(Vec2(kReferenceWidth, kReferenceHeight));
    }
    Transform& t = transform();
    // Comes after the rectangle changes, since each of those writes the local position back.
    t.setPosition(Vec3(0));
    t.setRotation(identityQuat());
    t.setLocalScale(Vec3(1));
}

// Canvas points count from the bottom-left corner, local ones from the pivot, so the corner is
// added first. On a 10 x 10 canvas with a centred pivot, point (0, 0) is local (-5, -5).
Vec3 Canvas::canvasToWorld(const Vec2& p) const {
    Vec2 origin = rectTransform() ? rectTransform()->rect().min() : Vec2(0, 0);
    return transform().transformPoint(Vec3(p + origin, 0));
}

Vec2 Canvas::worldToCanvas(const Vec3& world) const {
    Vec2 origin = rectTransform() ? rectTransform()->rect().min() : Vec2(0, 0);
    Vec3 local = transform().inverseTransformPoint(world);
    return Vec2(local.x, local.y) - origin;
}

// Keeps overwriting the result on the way up, so the last canvas found is the outermost.
Canvas* Canvas::rootOf(const GameObject& obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

// The RectTransform goes on before the canvas, because applyScreenLayout looks it up and skips the
// rectangle when there is none.
Canvas* Canvas::create(Scene& scene, std::string name, RenderMode mode, GameObject* parent) {
    GameObject* obj = scene.createObject(std::move(name), parent);
    auto* rt = obj->addComponent<RectTransform>();
    if (mode == RenderMode::WorldSpace) rt->setSizeDelta(Vec2(10, 10));
    auto* c = obj->addComponent<Canvas>(mode);
    c->applyScreenLayout();
    return c;
}

const std::vector<Canvas*>& Canvas::live() { return liveCanvases(); }

// ---------------------------------------------------------------- Image

void Image::setFillAmount(float f) { m_fillAmount = f >= 0 ? std::min(f, 1.0f) : 0.0f; }

Color Image::drawColor() const { return multiply(m_color, tint); }

// ---------------------------------------------------------------- Selectable

Selectable::~Selectable() { eraseFrom(liveSelectables(), this); }

void Selectable::awake() { refreshTint(); }

// Once setTargetGraphic has run, even with null, the image on the own object is no longer used; a
// null target therefore turns tinting off.
Image* Selectable::targetGraphic() const {
    // Looked up each time when not given, so the image may be added after the button.
    return m_targetSet ? m_target.get() : gameObject().getComponent<Image>();
}

void Selectable::onEnable() {
    liveSelectables().push_back(this);
    refreshTint();
}

// Dropping the press here keeps the element from showing the pressed tint when it is enabled
// again.
void Selectable::onDisable() {
    eraseFrom(liveSelectables(), this);
    m_pressed = false;
    refreshTint();
}

void Selectable::setInteractable(bool on) {
    m_interactable = on;
    if (!on) m_pressed = false;
    refreshTint();
}

void Selectable::setTargetGraphic(Image* image) {
    // Must run before m_target changes, while targetGraphic() still returns the old image;
    // otherwise that image would keep its last tint.
    if (Image* old = targetGraphic()) old->tint = Color(1, 1, 1, 1);
    m_target = image;
    m_targetSet = true;
    refreshTint();
}

// Disabled wins over pressed.
Color Selectable::currentTint() const {
    if (!m_interactable) return disabledColor;
    return m_pressed ? pressedColor : normalColor;
}

void Selectable::setPressed(bool p) {
    if (m_pressed == p) return;
    m_pressed = p;
    refreshTint();
}

void Selectable::refreshTint() {
    if (Image* image = targetGraphic()) image->tint = currentTint();
}

const std::vector<Selectable*>& Selectable::live() { return liveSelectables(); }

// ---------------------------------------------------------------- Button

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable()) return false;
    // A copy: an action may add or clear actions, or destroy this very button.
    std::vector<Callback> actions = onClick;
    for (const Callback& cb : actions)
        if (cb) cb();
    // True even with an empty list. No member is read after the loop, since the button may be gone
    // by then.
    return true;
}

void Button::pointerUp(const Vec3&, bool releasedOverSelf) {
    if (releasedOverSelf) click();
}

// ---------------------------------------------------------------- Slider

float Slider::normalizedValue() const {
    // A reversed range works as well: from 10 down to 0, the value 4 gives -6 / -10 = 0.6. An
    // empty range would divide by zero and reads as 0.
    float span = maxValue - minValue;
    return span != 0 ? (m_value - minValue) / span : 0.0f;
}

void Slider::setValueWithoutNotify(float v) {
    // std::clamp would let a NaN through, so the old value stays instead.
    if (std::isnan(v)) return;
    // std::clamp requires its lower bound not to exceed the upper, so a reversed range is put in
    // order first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    m_value = std::clamp(v, lo, hi);
    refreshFill();
}

// Compares after clamping, so dragging on past an end stays silent: at 1 in a range of 0 to 1, a
// request for 1.5 clamps to 1 and no listener runs.
void Slider::setValue(float v) {
    float before = m_value;
    setValueWithoutNotify(v);
    if (m_value == before) return;
    // A drag changes the value every frame: call a copy of each listener (inline, no heap)
    // so that a listener that edits the list cannot pull the running one from under itself.
    // Listeners added meanwhile wait for the next change.
    const float now = m_value;
    const std::size_t count = onValueChanged.size();
    // The first bound leaves out listeners added during the loop; the second stops the index
    // running off a list that a listener has shortened.
    for (std::size_t i = 0; i < count && i < onValueChanged.size(); ++i) {
        Function<void(float)> cb = onValueChanged[i];
        if (cb) cb(now);
    }
}

void Slider::setFillImage(Image* image) {
    m_fill = image;
    refreshFill();
}

// Only None is replaced, so an image already set to Vertical or Radial360 keeps its method. The
// limits are plain fields: changing them does not move the fill until a value or fill image is
// set.
void Slider::refreshFill() {
    Image* image = m_fill.get();
    if (!image) return;
    if (image->fillMethod == Image::FillMethod::None) image->fillMethod = Image::FillMethod::Horizontal;
    image->setFillAmount(normalizedValue());
}

void Slider::valueFromPointer(const Vec3& world) {
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->rect();
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(r.width > 0)) return;
    Vec3 local = transform().inverseTransformPoint(world);
    // For a width of 200 and a centred pivot, r.x is -100, so local x 50 gives 0.75; with limits 0
    // and 10 the value becomes 7.5.
    setNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

// A press jumps straight to the value under the pointer, without waiting for a drag.
void Slider::pointerDown(const Vec3& world) { valueFromPointer(world); }
void Slider::pointerDrag(const Vec3& world) { valueFromPointer(world); }

// ---------------------------------------------------------------- EventSystem

EventSystem::EventSystem(Engine& engine) : m_engine(engine), m_focus(std::make_unique<Focus>(engine, *this)) {
    m_sorted.reserve(16);
}

// Defined here because the header only declares Focus, and unique_ptr needs the complete type to
// delete it.
EventSystem::~EventSystem() = default;

void EventSystem::processFocus() { m_focus->process(); }

// The smaller ratio makes the whole canvas fit: a 1440 x 1280 window gives min(2, 1) = 1. An empty
// window gives 1, which keeps the division in screenToCanvas finite.
float EventSystem::canvasScale(const Vec2& window) {
    if (!(window.x > 0) || !(window.y > 0)) return 1;
    return std::min(window.x / Canvas::kReferenceWidth, window.y / Canvas::kReferenceHeight);
}

Vec2 EventSystem::screenToCanvas(const Vec2& screen, const Vec2& window) {
    float s = canvasScale(window);
    // Half the leftover space on each side: in a 1440 x 1280 window the offset is (360, 0), so
    // screen x 360 is canvas x 0.
    Vec2 offset = (window - Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight) * s) * 0.5f;
    if (!(window.x > 0) || !(window.y > 0)) offset = Vec2(0, 0);
    return (screen - offset) / s;
}

// Exact inverse of screenToCanvas, so scale and offset must be worked out the same way in both.
Vec2 EventSystem::canvasToScreen(const Vec2& canvasPoint, const Vec2& window) {
    float s = canvasScale(window);
    Vec2 offset = (window - Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight) * s) * 0.5f;
    if (!(window.x > 0) || !(window.y > 0)) offset = Vec2(0, 0);
    return canvasPoint * s + offset;
}

Vec2 EventSystem::screenToCanvas(const Vec2& screen) const {
    return screenToCanvas(screen, Vec2(m_engine.screenWidth(), m_engine.screenHeight()));
}

Vec2 EventSystem::canvasToScreen(const Vec2& canvasPoint) const {
    return canvasToScreen(canvasPoint, Vec2(m_engine.screenWidth(), m_engine.screenHeight()));
}

const std::vector<Canvas*>& EventSystem::screenCanvases() const {
    m_sorted.clear();
    // The live list is process-wide; a second engine (a test inside a test) has its own scene.
    const Scene* scene = &m_engine.scene();
    for (Canvas* c : Canvas::live())
        if (c->isScreenSpace() && c->isRoot() && c->gameObject().activeInHierarchy() && &c->scene() == scene)
            m_sorted.push_back(c);
    // Insertion sort: stable, in place, and there are only a handful.
    for (std::size_t i = 1; i < m_sorted.size(); ++i) {
        Canvas* c = m_sorted[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders in place; with >= they would swap.
        for (; j > 0 && m_sorted[j - 1]->sortOrder > c->sortOrder; --j) m_sorted[j] = m_sorted[j - 1];
        m_sorted[j] = c;
    }
    return m_sorted;
}

// Passes over disabled selectables and goes on to the parents, so pressing an image inside a
// button reaches the button. One that is enabled but not interactable is still returned, and so
// blocks those above it.
Selectable* EventSystem::selectableFor(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// Searches depth first and returns the first hit, which is the topmost. Children are tested before
// the parent's own rectangle and are not limited by it, so a child sticking out can still be hit.
GameObject* EventSystem::hitTree(GameObject& obj, const Vec3& world) {
    if (!obj.activeInHierarchy()) return nullptr;
    // Later children are drawn over earlier ones, and children over their parent.
    const auto& kids = obj.children();
    for (std::size_t i = kids.size(); i-- > 0;)
        if (GameObject* hit = hitTree(*kids[i], world)) return hit;
    bool takesInput = false;
    for (const auto& c : obj.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<Selectable*>(c.get())) takesInput = true;
        if (auto* image = dynamic_cast<Image*>(c.get()); image && image->raycastTarget) takesInput = true;
    }
    if (!takesInput) return nullptr;
    RectTransform* rt = obj.getComponent<RectTransform>();
    if (!rt) return nullptr;
    // In the element's own space, so rotated and scaled elements test their true shape; a
    // window scaled to nothing gives NaN here and is not hit.
    Vec3 local = obj.transform().inverseTransformPoint(world);
    return rt->rect().contains(Vec2(local.x, local.y)) ? &obj : nullptr;
}

// Goes from the last drawn canvas to the first. The world point is recomputed for each one and
// returned with the hit.
EventSystem::Hit EventSystem::hitTestWorld(const Vec2& canvasPoint) const {
    const auto& canvases = screenCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Vec3 world = canvases[i]->canvasToWorld(canvasPoint);
        if (GameObject* hit = hitTree(canvases[i]->gameObject(), world)) return Hit{hit, world};
    }
    return Hit{};
}

GameObject* EventSystem::hitTest(const Vec2& canvasPoint) const { return hitTestWorld(canvasPoint).object; }

// Uses the point stored by processPointer, but tests the elements as they stand when the first
// query comes.
void EventSystem::resolveHit() const {
    m_hitPending = false;
    const Hit hit = hitTestWorld(m_pendingPoint);
    m_underPointer = hit.object;
    m_overElement = hit.object != nullptr;
}

void EventSystem::processPointer() {
    const Input& in = m_engine.input();
    Vec2 cp = screenToCanvas(in.pointerPosition());
    if (!in.pointerPressed() && !in.pointerHeld() && !in.pointerReleased()) {
        // A release frame does not pass here, so the capture lasts through it and ends on the next
        // idle frame.
        m_captured = false;
        m_pendingPoint = cp;
        m_hitPending = true;
        return;
    }
    // Cancels a test left over from an idle frame; a later query would otherwise overwrite this
    // result using the old point.
    m_hitPending = false;
    Hit hit = hitTestWorld(cp);
    // The pointer on the plane of the pressed element's canvas, hit or not: a slider dragged
    // past its ends keeps following it.
    auto worldFor = [&](Selectable& s) {
        Canvas* root = Canvas::rootOf(s.gameObject());
        return root ? root->canvasToWorld(cp) : Vec3(cp, 0);
    };
    m_underPointer = hit.object;
    m_overElement = hit.object != nullptr;

    if (!in.pointerHeld() && !in.pointerReleased()) m_captured = false;

    if (in.pointerPressed()) {
        // A previous target may still be held if its release was never handled, so its pressed
        // look is cleared before it is replaced.
        if (Selectable* old = m_pressTarget.get()) old->setPressed(false);
        Selectable* s = selectableFor(hit.object);
        m_pressTarget = s;
        // Depends on the object hit, not on a selectable: a plain image that takes input also
        // captures the press.
        m_captured = hit.object != nullptr;
        if (s && s->interactable()) {
            s->setPressed(true);
            s->pointerDown(worldFor(*s));
        }
    } else if (in.pointerHeld()) {
        // Checked again on each held frame, since the target may have been destroyed or made
        // non-interactable since the press.
        if (Selectable* s = m_pressTarget.get(); s && s->interactable()) {
            // Pressed look only while the pointer stays on it, as on a phone.
            s->setPressed(selectableFor(hit.object) == s);
            s->pointerDrag(worldFor(*s));
        }
    }

    // Not an else branch: a press and release within one frame must run both pointerDown and
    // pointerUp.
    if (in.pointerReleased()) {
        Selectable* s = m_pressTarget.get();
        // Forgotten before pointerUp, whose actions may run arbitrary code, so no stale target
        // remains afterwards.
        m_pressTarget.reset();
        if (s) {
            bool over = selectableFor(hit.object) == s;
            s->setPressed(false);
            // Comes last because a click may destroy the element; s is not used after it.
            if (s->isActiveAndEnabled() && s->interactable()) s->pointerUp(worldFor(*s), over);
        }
    }
}

GameObject* EventSystem::findElement(std::string_view name) const {
    for (GameObject* obj : m_engine.scene().objects()) {
        // An object waiting to be destroyed is skipped, so a replacement of the same name can be
        // found.
        if (!obj || !obj->activeInHierarchy() || obj->destroyRequested() || obj->name() != name) continue;
        if (!obj->getComponent<RectTransform>()) continue;
        Canvas* root = Canvas::rootOf(*obj);
        if (root && root->isScreenSpace() && root->isActiveAndEnabled()) return obj;
    }
    return nullptr;
}

std::optional<Vec2> EventSystem::elementScreenCentre(const GameObject& element) const {
    RectTransform* rt = element.getComponent<RectTransform>();
    Canvas* root = Canvas::rootOf(element);
    if (!rt || !root || !root->isScreenSpace()) return std::nullopt;
    // The rectangle's centre differs from the pivot: size 100 x 40 with pivot (0, 0) has it at
    // local (50, 20). From there it goes through world and canvas space to the screen.
    Vec2 c = rt->rect().center();
    Vec3 world = element.transform().transformPoint(Vec3(c, 0));
    return canvasToScreen(root->worldToCanvas(world));
}

}  // namespace lh
