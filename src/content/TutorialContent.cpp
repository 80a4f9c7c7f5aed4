#include "content/TutorialContent.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/UiBuild.h"
#include "game/CanvasManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialWindow.h"

namespace lh {

namespace {

using namespace uibuild;

// Reference pixels from the screen's centre. The swipe hints keep clear of the dog (in the
// lower middle, where the camera keeps it) and of the road ahead: a sideways stroke below the
// dog, an upward or downward one beside it, where a thumb swipes; their captions stand above.
// The hand's picture hangs below its fingertip, so the strokes end well above the bottom edge.
struct Stroke {
    Vec2 centre;
    float half;  // the hand travels twice this
    Vec2 arrowSize;
};
Stroke strokeFor(Vec2 direction) {
    if (direction.y != 0) return {Vec2(190, -330), 130, Vec2(300, 120)};
    return {Vec2(0, -450), 150, Vec2(380, 130)};
}
const Vec2 kSwipeCaption{0, 330};
const Vec2 kShootTarget{0, -390};   // below the dog, where a thumb taps
constexpr float kCaptionGap = 220;  // the least room between a tap hint's caption and its control

const Color kPlateColor{0.04f, 0.02f, 0.12f, 0.82f};
const Color kCaptionColor{1.0f, 0.9f, 0.25f, 1};
const Color kArrowColor{0.3f, 0.95f, 1.0f, 0.9f};
const Color kRingColor{1, 1, 1, 0.95f};

struct Hint {
    const char* trigger;
    const char* caption;
    bool swipe;
    Vec2 direction;  // swipes: the way the hand moves
};
const Hint kHints[] = {
    {"upMove", "SWIPE UP TO JUMP", true, {0, 1}},       {"rightMove", "SWIPE RIGHT", true, {1, 0}},
    {"downMove", "SWIPE DOWN TO DUCK", true, {0, -1}},  {"leftMove", "SWIPE LEFT", true, {-1, 0}},
    {"cyberboxClick", "OPEN THE CYBER BOX", false, {}}, {"upgradeStoreClick", "UPGRADE YOUR DOG", false, {}},
    {"nextDeviceClick", "PICK A DEVICE", false, {}},    {"buyDeviceClick", "BUY IT!", false, {}},
    {"shootClick", "TAP TO SHOOT", false, {}},
};

constexpr float kSwipeLoop = 1.8f;  // seconds of real time per stroke shown
constexpr float kTapLoop = 1.2f;

// The clip of one hint: its own group at full size and every other at none (so a hint never
// shows another's pictures), and its hand's stroke or tap.
std::shared_ptr<AnimationClip> hintClip(std::size_t shown) {
    const Hint& h = kHints[shown];
    auto clip = std::make_shared<AnimationClip>(std::string("hint_") + h.trigger,
                                                h.swipe ? kSwipeLoop : kTapLoop, true);
    for (std::size_t i = 0; i < std::size(kHints); ++i) {
        const Vec3 s(i == shown ? 1.0f : 0.0f);
        clip->scaleTrack(kHints[i].trigger, {{0.0f, s}, {clip->length, s}});
    }
    const std::string group = h.trigger;
    if (h.swipe) {
        const Stroke k = strokeFor(h.direction);
        const Vec3 from(k.centre - h.direction * k.half, 0);
        const Vec3 to(k.centre + h.direction * k.half, 0);
        // Appear, press, drag, lift, and back out of sight.
        clip->positionTrack(group + "/Hand",
                            {{0.0f, from}, {0.3f, from}, {1.0f, to}, {1.35f, to}, {1.8f, from}});
        clip->scaleTrack(group + "/Hand", {{0.0f, Vec3(0)},
                                           {0.15f, Vec3(1.15f)},
                                           {0.3f, Vec3(1)},
                                           {1.2f, Vec3(1)},
                                           {1.35f, Vec3(0)},
                                           {1.8f, Vec3(0)}});
        // The arrow swells a little as the hand sets off.
        clip->scaleTrack(group + "/Arrow",
                         {{0.0f, Vec3(1)}, {0.3f, Vec3(1.08f)}, {1.0f, Vec3(1)}, {1.8f, Vec3(1)}});
    } else {
        const Vec3 up(0, -70, 0), down(0);
        clip->positionTrack(group + "/Target/Hand",
                            {{0.0f, up}, {0.35f, down}, {0.55f, down}, {0.85f, up}, {1.2f, up}});
        clip->scaleTrack(
            group + "/Target/Hand",
            {{0.0f, Vec3(1)}, {0.35f, Vec3(0.88f)}, {0.55f, Vec3(0.88f)}, {0.85f, Vec3(1)}, {1.2f, Vec3(1)}});
        // A ring spreads from where the finger lands.
        clip->scaleTrack(group + "/Target/Ring", {{0.0f, Vec3(0)},
                                                  {0.35f, Vec3(0)},
                                                  {0.36f, Vec3(0.35f)},
                                                  {0.95f, Vec3(1.5f)},
                                                  {0.96f, Vec3(0)},
                                                  {1.2f, Vec3(0)}});
    }
    return clip;
}

Image* picture(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color,
               const char* sprite) {
    Image* img =
        image(s, name, parent, size, at, color, s.engine().resources().find(TutorialContent::kSheet, sprite));
    // A hint never takes the pointer: the swipe, the tap or the press it asks for goes through.
    img->raycastTarget = false;
    return img;
}

// The hand's fingertip sits at its object's origin; the picture hangs below and to the right.
void hand(Scene& s, GameObject* parent) {
    RectTransform* tip = createElement(s, "Hand", parent, Vec2(10, 10), Vec2(0));
    picture(s, "HandPicture", &tip->gameObject(), Vec2(170, 170), Vec2(14, -72), Color{1, 1, 1, 1}, "hand");
}

void caption(Scene& s, GameObject* parent, const Hint& h, Vec2 at) {
    // The plate fits its words, so that it hides as little of the screen as it can.
    const float width =
        std::min(640.0f, 30.0f * static_cast<float>(std::string_view(h.caption).size()) + 100.0f);
    picture(s, "CaptionPlate", parent, Vec2(width, 110), at, kPlateColor, "rounded");
    Text* t = label(s, "Caption", parent, Vec2(600, 100), at, h.caption, 46, kCaptionColor);
    t->bold = true;
}

float angleOf(Vec2 d) {
    if (d.y > 0) return 90;
    if (d.y < 0) return -90;
    return d.x < 0 ? 180 : 0;
}

// The control a tap hint points at, by the name a script clicks it by. The upgrade store's
// controls come from the canvas manager, so the hint follows whatever it registers.
GameObject* findTarget(Scene& s, std::string_view trigger) {
    CanvasManager* cm = CanvasManager::instance();
    if (trigger == "nextDeviceClick") return cm ? cm->nextDeviceArrow : nullptr;
    const char* names[2] = {nullptr, nullptr};
    if (trigger == "cyberboxClick") {
        names[0] = "CyberBox";
    } else if (trigger == "upgradeStoreClick") {
        names[0] = "upgradeStoreButton";
    } else if (trigger == "buyDeviceClick") {
        names[0] = "buyBtn";
    }
    for (const char* name : names) {
        if (!name) continue;
        for (GameObject* o : s.objects())
            if (o && o->activeInHierarchy() && o->name() == name) return o;
    }
    return nullptr;
}

// Where a control is on the screen canvas, in reference pixels from its centre: an interface
// element by its rectangle, an object of the scene by its contact volume as the camera sees it.
std::optional<Vec2> canvasOffsetOf(Engine& e, const GameObject& target) {
    if (!target.activeInHierarchy()) return std::nullopt;
    std::optional<Vec2> screen;
    if (target.getComponent<RectTransform>()) {
        screen = e.ui().elementScreenCentre(target);
    } else if (const Collider* c = target.getComponent<Collider>()) {
        if (const Camera* cam = Camera::main()) {
            const Vec3 p = cam->worldToScreenPoint(c->worldBounds().center());
            if (p.z > 0) screen = Vec2(p.x, p.y);
        }
    }
    // A control off the screen (another screen's) has nothing to point at.
    if (!screen || screen->x < 0 || screen->y < 0 || screen->x > static_cast<float>(e.screenWidth()) ||
        screen->y > static_cast<float>(e.screenHeight()))
        return std::nullopt;
    return e.ui().screenToCanvas(*screen) - Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight) * 0.5f;
}

bool infoWindowOpen(const GameObject& canvas) {
    for (const GameObject* child : canvas.children())
        if (child && child->activeSelf() && !child->destroyRequested() && child->name() == "InfoWindow")
            return true;
    return false;
}

// Puts a tap hint's hand on the control it asks for, wherever the camera or the screen's shape
// has put that control, and keeps the hint out of the way while a window asks something else.
class TutorialHintPlacer final : public Component {
protected:
    void lateUpdate() override {
        GameObject& root = gameObject();
        GameObject* canvas = root.parent();
        const bool hidden = canvas && infoWindowOpen(*canvas);
        root.transform().setLocalScale(Vec3(hidden ? 0.0f : 1.0f));

        const TutorialWindow* w = root.getComponent<TutorialWindow>();
        if (!w || w->trigger().empty()) return;
        const std::string& trigger = w->trigger();
        GameObject* group = root.findChild(trigger);
        GameObject* targetObj = group ? group->findChild("Target") : nullptr;
        if (!targetObj) return;
        Vec2 at = kShootTarget;
        if (trigger != "shootClick") {
            GameObject* target = m_target.get();
            if (!target || !target->activeInHierarchy() || trigger != m_for) {
                target = findTarget(scene(), trigger);
                m_target = target;
                m_for = trigger;
            }
            const std::optional<Vec2> p = target ? canvasOffsetOf(engine(), *target) : std::nullopt;
            if (!p) {
                // Nothing to point at (yet): no hand pointing at empty space.
                group->transform().setLocalScale(Vec3(0));
                return;
            }
            at = *p;
        }
        if (RectTransform* rt = targetObj->getComponent<RectTransform>()) rt->setAnchoredPosition(at);
        // On the lower half of the screen the hand comes down from above, so that it stays on
        // the screen; higher up it comes from below.
        const bool fromAbove = at.y < 0 && trigger != "shootClick";  // the tap to shoot is below the dog
        targetObj->transform().setLocalRotation(eulerDeg(0, 0, fromAbove ? 180.0f : 0.0f));
        // The caption stands where the swipe hints have theirs, unless the control is there.
        const float y = std::abs(at.y - kSwipeCaption.y) > kCaptionGap ? kSwipeCaption.y : at.y - kCaptionGap;
        for (const char* name : {"CaptionPlate", "Caption"})
            if (GameObject* c = group->findChild(name))
                if (RectTransform* rt = c->getComponent<RectTransform>()) rt->setAnchoredPosition(Vec2(0, y));
    }

private:
    Weak<GameObject> m_target;
    std::string m_for;
};

GameObject* buildWindow(Scene& s, const std::shared_ptr<AnimatorController>& controller) {
    GameObject* root = group(s, TutorialContent::kWindow, nullptr);
    // The animator first: a window switched on again has its animator reset before the hint
    // fires its trigger once more.
    auto* animator = root->addComponent<Animator>(controller);
    animator->unscaledTime = true;  // the in-run lessons slow the game nearly to a stop
    root->addComponent<TutorialWindow>();
    root->addComponent<TutorialHintPlacer>();

    for (const Hint& h : kHints) {
        GameObject* g = group(s, h.trigger, root);
        g->transform().setLocalScale(Vec3(0));
        if (h.swipe) {
            caption(s, g, h, kSwipeCaption);
            const Stroke k = strokeFor(h.direction);
            Image* arrow = picture(s, "Arrow", g, k.arrowSize, k.centre, kArrowColor, "arrow");
            arrow->transform().setLocalRotation(eulerDeg(0, 0, angleOf(h.direction)));
            hand(s, g);
            if (GameObject* tip = g->findChild("Hand"))
                tip->transform().setLocalPosition(Vec3(k.centre - h.direction * k.half, 0));
        } else {
            caption(s, g, h, kSwipeCaption);
            RectTransform* target = createElement(s, "Target", g, Vec2(10, 10), kShootTarget);
            picture(s, "Ring", &target->gameObject(), Vec2(170, 170), Vec2(0), kRingColor, "tapRing")
                ->transform()
                .setLocalScale(Vec3(0));
            hand(s, &target->gameObject());
        }
    }
    return root;
}

}  // namespace

std::shared_ptr<AnimatorController> TutorialContent::makeController() {
    auto ctrl = std::make_shared<AnimatorController>("TutorialWindow");
    for (const Hint& h : kHints) ctrl->addTrigger(h.trigger);
    // Hidden until a hint is chosen.
    auto hidden = std::make_shared<AnimationClip>("hint_hidden", 1.0f, true);
    for (const Hint& h : kHints) hidden->scaleTrack(h.trigger, {{0.0f, Vec3(0)}, {1.0f, Vec3(0)}});
    ctrl->setDefaultState(ctrl->addState("hidden", hidden));
    for (std::size_t i = 0; i < std::size(kHints); ++i) {
        const int state = ctrl->addState(kHints[i].trigger, hintClip(i));
        ctrl->addTransition(AnimatorTransition::kAnyState, state).when(ctrl->condition(kHints[i].trigger));
    }
    return ctrl;
}

void TutorialContent::build(Scene& s, TutorialManager& manager) {
    Resources& res = s.engine().resources();
    if (!res.hasSheet(kSheet)) res.registerSheet(kSheet, {"hand", "arrow", "tapRing", "rounded"});
    m_controller = makeController();
    std::shared_ptr<AnimatorController> controller = m_controller;
    m_window = ObjectTemplate(kWindow, [controller](Scene& sc) { return buildWindow(sc, controller); });
    manager.tutorialWindowPrefab = &m_window;
}

}  // namespace lh
