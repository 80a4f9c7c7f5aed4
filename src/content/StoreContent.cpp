/*
 * Builds the upgrade store's workshop set, its buy button, the tool card panel and the pet shop's
 * buy button, and hands the parts to the controllers that run them. storeView turns the store
 * camera into a ViewFrame, with which the helpers place world objects by screen pixel instead of
 * by world coordinates. The larger builders combine those helpers and write the finished objects
 * into fields of the canvas manager and the controllers. build sets the order: the sprite sheet
 * first, then the view, and the store component before the boards that fill its fields.
 */
#include "content/StoreContent.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "content/MenuContent.h"
#include "content/UiBuild.h"
#include "devices/PetShopController.h"
#include "devices/ToolBuyPanelController.h"
#include "devices/UpgradeStoreController.h"
#include "dog/CameraController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/MenuScreens.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "widgets/ProgressBarCircle.h"

namespace lh {

namespace {

using namespace uibuild;

constexpr const char* kHudSheet = "Images/hud";
// 720 / 1280 = 0.5625. The field of view is treated as vertical, so distances across are scaled by
// this; on a screen of another shape the pieces show at other pixels across.
constexpr float kReferenceAspect = Canvas::kReferenceWidth / Canvas::kReferenceHeight;

const Color kScreenGlow{0.3f, 0.95f, 1.0f, 1};
const Color kFireColor{1.0f, 0.42f, 0.3f, 1};
const Color kSlowColor{0.45f, 0.85f, 1.0f, 1};
const Color kArmorColor{0.75f, 0.8f, 0.95f, 1};
const Color kPliersColor{1.0f, 0.45f, 0.4f, 1};
const Color kScrewColor{0.45f, 0.95f, 0.55f, 1};
const Color kWrenchColor{0.5f, 0.75f, 1.0f, 1};
const Color kBoardColor{0.06f, 0.07f, 0.13f, 0.92f};
const Color kDim{0.7f, 0.72f, 0.85f, 1};
const Color kWhite{1, 1, 1, 1};

SpriteRef storeSprite(const char* name) {
    return engine().resources().find(StoreContent::kStoreSheet, name);
}
SpriteRef hudSprite(const char* name) {
    return engine().resources().find(kHudSheet, name);
}

MaterialRef glowing(const char* name, Color c, float strength) {
    auto m = std::make_shared<Material>(name, c);
    m->emissionColor = c;
    m->emissionStrength = strength;
    return m;
}

// The store camera's view, for placing things where they show on a 720 x 1280 screen.
struct ViewFrame {
    Vec3 eye{0};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Quat facing{1, 0, 0, 0};  // +z away from the camera: world canvases show their front
    // The defaults serve when the store camera's view is not found: eye at the origin, looking
    // along +z. 0.7 is about the tangent of 35 degrees, half of the 70 that storeView falls back
    // on.
    float tanHalf = 0.7f;

    // The world point at `depth` along the view that shows at reference pixel (px, py),
    // counted from the top-left corner.
    Vec3 at(float px, float py, float depth) const {
        // Maps the pixel to -1..1 from the centre and scales by half the view's width at that
        // depth. With tanHalf 0.7 and depth 7, px 360 gives x = 0 and px 720 gives 7 * 0.7 *
        // 0.5625, about 2.76.
        const float x = (px / (Canvas::kReferenceWidth * 0.5f) - 1) * depth * tanHalf * kReferenceAspect;
        // Pixels count downwards while up is positive, hence the 1 minus: with the same numbers py
        // 0 gives 4.9, the top edge, and py 1280 gives -4.9, the bottom.
        const float y = (1 - py / (Canvas::kReferenceHeight * 0.5f)) * depth * tanHalf;
        return eye + forward * depth + right * x + up * y;
    }
    // World units that one reference pixel covers at `depth`.
    float unitsPerPixel(float depth) const { return depth * tanHalf / (Canvas::kReferenceHeight * 0.5f); }
};

// Reads the camera once, while the store is being built; later changes to its position or field of
// view do not move the set. Without a named view the default frame is returned and the store is
// still built.
ViewFrame storeView(const GameManager& gm) {
    ViewFrame v;
    const auto view = MenuContent::cameraView("upgrade_store");
    if (!view) return v;
    v.eye = view->position;
    // Needs a target that differs from the position, and a view that is not straight up or down,
    // since the next line takes +y as its up hint.
    v.forward = glm::normalize(view->target - view->position);
    v.facing = glm::quatLookAtLH(v.forward, Vec3(0, 1, 0));
    v.right = v.facing * Vec3(1, 0, 0);
    v.up = v.facing * Vec3(0, 1, 0);
    // Used when the game manager has no camera controller or its object has no Camera; 70 degrees
    // gives a tanHalf of about 0.70.
    float fov = 70;
    if (gm.cam)
        if (Camera* c = gm.cam->gameObject().getComponent<Camera>()) fov = c->fieldOfView;
    v.tanHalf = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    return v;
}

// A piece of the set: `name` at reference pixel (px, py) and `depth`, facing the camera, with a
// box mesh `sizePx` wide and high and `thick` deep.
GameObject* piece(Scene& s, const ViewFrame& v, const char* name, GameObject* parent, Vec2 centrePx,
                  Vec2 sizePx, float depth, float thick, MaterialRef m) {
    GameObject* o = s.createObject(name, parent);
    o->transform().setPosition(v.at(centrePx.x, centrePx.y, depth));
    o->transform().setRotation(v.facing);
    // A null material gives a bare anchor with the right place and rotation but no mesh; the slot
    // screens and the arrows use that and add their own shapes below it.
    if (m) {
        const float u = v.unitsPerPixel(depth);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(MeshFactory::box(Vec3(sizePx.x * u, sizePx.y * u, thick)));
        r->setSharedMaterial(std::move(m));
    }
    return o;
}

// A tap target: the contact volume of a piece, as big as what it shows.
void hitVolume(GameObject* o, const ViewFrame& v, Vec2 sizePx, float depth, float thick) {
    const float u = v.unitsPerPixel(depth);
    o->addComponent<BoxCollider>()->size = Vec3(sizePx.x * u, sizePx.y * u, std::max(thick, 0.1f));
    // Enter taps it as a finger would; while the tool panel is open the store takes no taps.
    o->addComponent<FocusTarget>()->canAct = [] {
        // Looked up at the moment of asking, because the tool panel is built after the set. With
        // no canvas manager or no panel yet the target can act.
        CanvasManager* cm = CanvasManager::instance();
        return !(cm && cm->toolBuyPanel && cm->toolBuyPanel->gameObject().activeInHierarchy());
    };
}

// A world canvas laid out in reference pixels at the scale that makes one of its pixels one
// pixel of the screen, placed at (px, py) and `depth`.
Canvas* board(Scene& s, const ViewFrame& v, const char* name, GameObject* parent, Vec2 centrePx, Vec2 sizePx,
              float depth) {
    Canvas* c = Canvas::create(s, name, Canvas::RenderMode::WorldSpace, parent);
    if (RectTransform* rt = c->rectTransform()) rt->setSize(sizePx);
    Transform& t = c->gameObject().transform();
    t.setPosition(v.at(centrePx.x, centrePx.y, depth));
    t.setRotation(v.facing);
    // One canvas unit becomes one reference pixel at this depth, so children use plain pixel sizes
    // and offsets from the centre. This relies on build leaving the set's root unscaled.
    t.setLocalScale(Vec3(v.unitsPerPixel(depth)));
    return c;
}

// The same board as a child of a piece, just in front of its face: it moves with the piece.
Canvas* face(Scene& s, const ViewFrame& v, const char* name, GameObject* piece, Vec2 sizePx, float depth,
             float thick) {
    Canvas* c = Canvas::create(s, name, Canvas::RenderMode::WorldSpace, piece);
    if (RectTransform* rt = c->rectTransform()) rt->setSize(sizePx);
    Transform& t = c->gameObject().transform();
    // Local -z points at the camera. For a 0.22 thick case the face sits at -0.13: half the
    // thickness plus a gap of 0.02, without which the canvas and the front of the box would share
    // one plane and flicker.
    t.setLocalPosition(Vec3(0, 0, -thick * 0.5f - 0.02f));
    t.setLocalRotation(identityQuat());
    t.setLocalScale(Vec3(v.unitsPerPixel(depth)));
    return c;
}

// raycastTarget is off so that a picture laid over a button does not take the tap meant for it.
Image* picture(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color,
               SpriteRef sprite) {
    Image* img = image(s, name, parent, size, at, color, std::move(sprite));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Image* panel(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color) {
    Image* img = image(s, name, parent, size, at, color);
    img->raycastTarget = false;
    return img;
}

Text* caption(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& text,
              int fontSize, Color color = kWhite, bool bold = true) {
    Text* t = label(s, name, parent, size, at, text, fontSize, color);
    t->bold = bold;
    return t;
}

// --- the workshop set ----------------------------------------------------------------------

// Depths along the store view: the set stands between the camera and the dog (about 9.5 away).
constexpr float kSetDepth = 7.0f;
// Nearer than the set, so the boards stand in front of it where they overlap. Pixel sizes stay
// true because the units per pixel are worked out for each depth.
constexpr float kBoardDepth = 6.6f;
// A selected screen's glow frame shows at (206 + 22) * 1.08, about 246 pixels wide. The screens
// stand 232 apart, so it ends about 6 pixels short of a neighbour at rest; a larger scale or frame
// would soon reach it.
constexpr float kSelectedScale = 1.08f;
constexpr float kSelectSeconds = 0.18f;

// The slot screens' controller: "select" swells a screen a little with its glow frame lit.
std::shared_ptr<AnimatorController> makeScreenController() {
    // The three clips drive the same two tracks. The paths "body" and "body/glow" start at the
    // object with the Animator, so they must match the names slotScreen gives its children.
    auto ctrl = std::make_shared<AnimatorController>("SelectTv");
    ctrl->addBool("select");
    auto idle = std::make_shared<AnimationClip>("tv_idle", kSelectSeconds, false);
    idle->scaleTrack("body", {{0.0f, Vec3(kSelectedScale)}, {kSelectSeconds, Vec3(1)}});
    idle->scaleTrack("body/glow", {{0.0f, Vec3(1)}, {kSelectSeconds, Vec3(0)}});
    auto selected = std::make_shared<AnimationClip>("tv_selected", kSelectSeconds, false);
    selected->scaleTrack("body", {{0.0f, Vec3(1)}, {kSelectSeconds, Vec3(kSelectedScale)}});
    selected->scaleTrack("body/glow", {{0.0f, Vec3(0)}, {kSelectSeconds, Vec3(1)}});
    // The first state holds still at rest, so the set opens without a screen sliding back.
    auto rest = std::make_shared<AnimationClip>("tv_rest", kSelectSeconds, false);
    rest->scaleTrack("body", {{0.0f, Vec3(1)}, {kSelectSeconds, Vec3(1)}});
    rest->scaleTrack("body/glow", {{0.0f, Vec3(0)}, {kSelectSeconds, Vec3(0)}});
    const int restState = ctrl->addState("rest", rest);
    const int idleState = ctrl->addState("idle", idle);
    const int selectedState = ctrl->addState("selected", selected);
    ctrl->setDefaultState(restState);
    ctrl->addTransition(AnimatorTransition::kAnyState, selectedState)
        .when(ctrl->condition("select", AnimatorCondition::Mode::If));
    ctrl->addTransition(restState, idleState).when(ctrl->condition("select", AnimatorCondition::Mode::IfNot));
    ctrl->addTransition(selectedState, idleState)
        .when(ctrl->condition("select", AnimatorCondition::Mode::IfNot));
    return ctrl;
}

// The root carries the tap volume and the Animator, the body below it everything visible. The
// clips scale the body only, so the tap area keeps its 206 x 150 pixels while the screen swells.
GameObject* slotScreen(Scene& s, const ViewFrame& v, const char* name, GameObject* parent, float px,
                       const char* title, const char* icon, const std::shared_ptr<AnimatorController>& ctrl) {
    const Vec2 size(206, 150);
    const float py = 262, thick = 0.22f;
    GameObject* root = piece(s, v, name, parent, Vec2(px, py), size, kSetDepth, thick, nullptr);
    hitVolume(root, v, size, kSetDepth, thick);
    GameObject* body = s.createObject("body", root);
    const float u = v.unitsPerPixel(kSetDepth);
    auto* r = body->addComponent<MeshRenderer>();
    r->setMesh(MeshFactory::box(Vec3(size.x * u, size.y * u, thick)));
    r->setSharedMaterial(std::make_shared<Material>("tvCase", Color{0.13f, 0.14f, 0.22f}));
    // The glow frame behind the case, lit while the screen is selected.
    GameObject* glow = s.createObject("glow", body);
    glow->transform().setLocalPosition(Vec3(0, 0, thick * 0.5f));
    // Starts at zero size, which hides the frame until a clip scales it up.
    glow->transform().setLocalScale(Vec3(0));
    auto* gr = glow->addComponent<MeshRenderer>();
    gr->setMesh(MeshFactory::box(Vec3((size.x + 22) * u, (size.y + 22) * u, 0.05f)));
    gr->setSharedMaterial(glowing("tvGlow", kScreenGlow, 1.6f));

    // Parented to the body, not the root, so glass, icon and title grow with the case.
    Canvas* c = face(s, v, "screen", body, size, kSetDepth, thick);
    GameObject* f = &c->gameObject();
    panel(s, "screenGlass", f, size - Vec2(14), Vec2(0), Color{0.08f, 0.2f, 0.32f, 1});
    picture(s, "slotIcon", f, Vec2(84, 84), Vec2(0, 20), kWhite, storeSprite(icon));
    caption(s, "slotTitle", f, Vec2(190, 40), Vec2(0, -46), title, 26);
    root->addComponent<Animator>(ctrl);
    return root;
}

// A chevron of two glowing bars; `dir` -1 points left, +1 right.
GameObject* arrow(Scene& s, const ViewFrame& v, const char* name, GameObject* parent, float px, float dir) {
    const Vec2 size(96, 170);
    const float py = 650, thick = 0.2f;
    GameObject* root = piece(s, v, name, parent, Vec2(px, py), size, kSetDepth, thick, nullptr);
    hitVolume(root, v, size, kSetDepth, thick);
    const float u = v.unitsPerPixel(kSetDepth);
    MaterialRef m = glowing("arrowGlow", kScreenGlow, 1.2f);
    // A dark disc behind the chevron keeps it readable against the podium and the wall.
    GameObject* disc = s.createObject("arrowBack", root);
    // The disc's centre is 0.12 behind the bars. With a depth of 0.06 its front lies at 0.09,
    // behind the bars' back at 0.06, so the two do not cut into each other.
    disc->transform().setLocalPosition(Vec3(0, 0, 0.12f));
    disc->transform().setLocalRotation(eulerDeg(90, 0, 0));
    auto* dr = disc->addComponent<MeshRenderer>();
    dr->setMesh(MeshFactory::cylinder(52 * u, 0.06f, 24));
    dr->setSharedMaterial(std::make_shared<Material>("arrowBack", Color{0.08f, 0.09f, 0.16f}));
    for (float side : {1.0f, -1.0f}) {
        GameObject* bar = s.createObject("arrowBar", root);
        // Each bar reaches 33 * sin 52, about 26 pixels, up and down from a centre 24 pixels off
        // the middle, so the two overlap slightly at the tip and read as one shape.
        bar->transform().setLocalPosition(Vec3(-dir * 4 * u, side * 24 * u, 0));
        // For dir -1 the upper bar turns by +52 degrees and the lower by -52, which makes "<"; dir
        // +1 flips both signs and makes ">".
        bar->transform().setLocalRotation(eulerDeg(0, 0, -side * dir * 52));
        auto* br = bar->addComponent<MeshRenderer>();
        br->setMesh(MeshFactory::box(Vec3(66 * u, 16 * u, 0.12f)));
        br->setSharedMaterial(m);
    }
    return root;
}

void buildBackSign(Scene& s, const ViewFrame& v, GameObject* set, CanvasManager& cm) {
    const float py = 62, thick = 0.16f;
    // The plate with its caption, and the arrow before it; either leads out.
    const Vec2 plateSize(140, 76);
    GameObject* plate = piece(s, v, UpgradeStoreController::kBack, set, Vec2(118, py), plateSize, kSetDepth,
                              thick, std::make_shared<Material>("backPlate", Color{0.16f, 0.5f, 0.95f}));
    hitVolume(plate, v, plateSize, kSetDepth, thick);
    Canvas* c = face(s, v, "backFace", plate, plateSize, kSetDepth, thick);
    caption(s, "backCaption", &c->gameObject(), plateSize, Vec2(0), "BACK", 32);
    cm.upgradeStoreBackButton = plate;

    const Vec2 arrowSize(60, 76);
    GameObject* a = piece(s, v, UpgradeStoreController::kBack2, set, Vec2(36, py), arrowSize, kSetDepth,
                          thick, std::make_shared<Material>("backArrowPlate", Color{0.1f, 0.35f, 0.75f}));
    hitVolume(a, v, arrowSize, kSetDepth, thick);
    Canvas* ac = face(s, v, "backArrowFace", a, arrowSize, kSetDepth, thick);
    caption(s, "backArrowCaption", &ac->gameObject(), arrowSize, Vec2(0, 2), "<", 44);
}

ProgressBarCircle* toolCircle(Scene& s, GameObject* parent, const char* name, Vec2 at, Color color,
                              const char* icon) {
    panel(s, "toolRing", parent, Vec2(96, 96), at, Color{0.16f, 0.17f, 0.27f, 1});
    // The fill is a circle cut radially; the 74 pixel hole laid over it leaves a band of (96 - 74)
    // / 2 = 11 pixels. The creation order matters, as later elements cover earlier ones.
    Image* fill = image(s, name, parent, Vec2(96, 96), at, color, storeSprite("circle"));
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = 2;
    fill->raycastTarget = false;
    panel(s, "toolHole", parent, Vec2(74, 74), at, Color{0.07f, 0.08f, 0.14f, 1})->sprite =
        storeSprite("circle");
    picture(s, "toolIcon", parent, Vec2(46, 46), at + Vec2(0, 8), kWhite, storeSprite(icon));
    Text* count = caption(s, "toolCount", parent, Vec2(80, 30), at + Vec2(0, -22), "0", 22);
    auto* bar = fill->gameObject().addComponent<ProgressBarCircle>();
    bar->text = count;
    return bar;
}

void buildToolRack(Scene& s, const ViewFrame& v, GameObject* set, CanvasManager& cm) {
    const Vec2 size(560, 124);
    const Vec2 at(360, 418);
    const float thick = 0.12f;
    GameObject* rack = piece(s, v, UpgradeStoreController::kToolHitbox, set, at, size, kSetDepth, thick,
                             std::make_shared<Material>("toolRack", Color{0.1f, 0.11f, 0.19f}));
    // One volume covers the whole rack, so the circles are displays only: a tap anywhere on the
    // rack counts as the same tap.
    hitVolume(rack, v, size, kSetDepth, thick);
    Canvas* c = face(s, v, "toolRackFace", rack, size, kSetDepth, thick);
    GameObject* f = &c->gameObject();
    panel(s, "toolRackBack", f, size, Vec2(0), kBoardColor);
    cm.pliersProgressBar = toolCircle(s, f, "pliersPregressBar", Vec2(-200, 0), kPliersColor, "pliers");
    cm.screwProgressBar = toolCircle(s, f, "screwPregressBar", Vec2(-90, 0), kScrewColor, "screwdriver");
    cm.wrenchProgressBar = toolCircle(s, f, "wrenchPregressBar", Vec2(20, 0), kWrenchColor, "wrench");
    // The rack says what a tap on it does: buy cards for diamonds.
    panel(s, "toolRackBuy", f, Vec2(170, 92), Vec2(180, 0), Color{0.16f, 0.5f, 0.95f, 1})->sprite =
        storeSprite("rounded");
    picture(s, "toolRackDiamond", f, Vec2(36, 36), Vec2(132, 14), kWhite, hudSprite("diamond"));
    caption(s, "toolRackPlus", f, Vec2(60, 40), Vec2(132, -22), "+", 34);
    caption(s, "toolRackCaption", f, Vec2(110, 80), Vec2(205, 0), "BUY\nTOOLS", 24);
}

// The object called name is the dark track and carries the Slider; the coloured fill is its child,
// called name plus "Fill", such as "fireSliderFill". The slider is a readout that the player
// cannot drag.
Slider* statBar(Scene& s, GameObject* parent, const char* name, Vec2 at, Color color) {
    Image* back = panel(s, name, parent, Vec2(330, 20), at, Color{0.16f, 0.17f, 0.27f, 1});
    auto* sl = back->gameObject().addComponent<Slider>();
    sl->setInteractable(false);
    const std::string fillName = std::string(name) + "Fill";
    Image* fill = panel(s, fillName.c_str(), &back->gameObject(), Vec2(330, 20), Vec2(0), color);
    fill->fillMethod = Image::FillMethod::Horizontal;
    sl->setFillImage(fill);
    sl->setValueWithoutNotify(0);
    return sl;
}

// Offsets count from the board's centre, so its edges lie 280 across and 107 up and down. On the
// screen it spans pixels 871 to 1085 in height, and the lock panel starts below it at 1105.
void buildPriceBoard(Scene& s, const ViewFrame& v, GameObject* set, UpgradeStoreController& store) {
    const Vec2 size(560, 214);
    Canvas* c = board(s, v, "storePriceBoard", set, Vec2(360, 978), size, kBoardDepth);
    GameObject* b = &c->gameObject();
    panel(s, "storePriceBoardBack", b, size, Vec2(0), kBoardColor);
    panel(s, "storePriceBoardEdge", b, Vec2(size.x, 4), Vec2(0, size.y * 0.5f - 2), kScreenGlow);

    // Price, or the checkmark of a device the dog owns (and of the empty slot).
    store.priceIcon = &picture(s, "storePriceIcon", b, Vec2(46, 46), Vec2(-50, 72), kWhite, hudSprite("coin"))
                           ->gameObject();
    store.priceValue = caption(s, "storePriceValue", b, Vec2(200, 50), Vec2(85, 72), "0", 40, kCoinColor);
    // Left aligned so that the number starts beside the coin however many digits it has: the label
    // begins at 85 - 100 = -15 and the icon ends at -50 + 23 = -27.
    store.priceValue->alignment = Text::Alignment::MiddleLeft;
    // The icon and the word hang on one empty element in the price's row, so a single switch shows
    // or hides both.
    GameObject* check = &createElement(s, "storeCheckmark", b, Vec2(300, 50), Vec2(0, 72))->gameObject();
    picture(s, "storeCheckmarkIcon", check, Vec2(46, 46), Vec2(-64, 0), kGreenColor, storeSprite("check"));
    caption(s, "storeCheckmarkText", check, Vec2(180, 50), Vec2(36, 0), "OWNED", 32, kGreenColor);
    store.checkmarkIcon = check;

    // The last two members are addresses of the store's own fields; the loop writes each new label
    // and slider through them.
    struct Row {
        const char* icon;
        const char* name;
        Color color;
        float y;
        Text** value;
        Slider** bar;
    };
    const Row rows[] = {
        {"laser", "fireSlider", kFireColor, 22, &store.priceFireValue, &store.fireSlider},
        {"slowmo", "speedSlider", kSlowColor, -27, &store.priceSpeedValue, &store.speedSlider},
        {"shield", "armorSlider", kArmorColor, -76, &store.priceArmorValue, &store.armorSlider},
    };
    for (const Row& r : rows) {
        picture(s, "statIcon", b, Vec2(40, 40), Vec2(-235, r.y), kWhite, storeSprite(r.icon));
        *r.value = caption(s, "statValue", b, Vec2(70, 40), Vec2(-170, r.y), "+0", 30, r.color);
        *r.bar = statBar(s, b, r.name, Vec2(85, r.y), r.color);
    }
}

void buildLockPanel(Scene& s, const ViewFrame& v, GameObject* set, UpgradeStoreController& store) {
    const Vec2 size(560, 130);
    Canvas* c = board(s, v, "lockPanel", set, Vec2(360, 1170), size, kBoardDepth);
    GameObject* p = &c->gameObject();
    store.lockPanel = p;
    panel(s, "lockPanelBack", p, size, Vec2(0), Color{0.2f, 0.07f, 0.12f, 0.94f});
    panel(s, "lockPanelEdge", p, Vec2(size.x, 4), Vec2(0, size.y * 0.5f - 2), kRedColor);
    store.lockIcon =
        &picture(s, "lockIcon", p, Vec2(74, 74), Vec2(-226, 0), kWhite, storeSprite("lock"))->gameObject();
    caption(s, "lockNeed", p, Vec2(100, 40), Vec2(-130, 0), "NEED", 28, kDim);

    // A tool card short: the three cards with the number of each the device asks for.
    GameObject* cards = &createElement(s, "plScWrCards", p, Vec2(360, 110), Vec2(90, 0))->gameObject();
    // toolCards and coinsCards fill the same area beside NEED, so only one of the two should be
    // active at a time.
    store.toolCards = cards;
    struct Card {
        const char* icon;
        Color color;
        float x;
        Text** needed;
    };
    const Card list[] = {{"pliers", kPliersColor, -120, &store.pliersNeededText},
                         {"screwdriver", kScrewColor, 0, &store.screwNeededText},
                         {"wrench", kWrenchColor, 120, &store.wrenchNeededText}};
    for (const Card& k : list) {
        panel(s, "needCard", cards, Vec2(104, 96), Vec2(k.x, 0), Color{0.1f, 0.1f, 0.18f, 1});
        picture(s, "needCardIcon", cards, Vec2(48, 48), Vec2(k.x - 22, 0), kWhite, storeSprite(k.icon));
        *k.needed = caption(s, "needCardValue", cards, Vec2(50, 44), Vec2(k.x + 26, 0), "0", 34, k.color);
    }
    // Only coins short: the price to save up for.
    GameObject* coins = &createElement(s, "coinsCards", p, Vec2(360, 110), Vec2(90, 0))->gameObject();
    store.coinsCards = coins;
    panel(s, "needCoinsCard", coins, Vec2(300, 96), Vec2(0), Color{0.1f, 0.1f, 0.18f, 1});
    picture(s, "needCoinsIcon", coins, Vec2(50, 50), Vec2(-90, 0), kWhite, hudSprite("coin"));
    store.coinsNeededText =
        caption(s, "needCoinsValue", coins, Vec2(180, 50), Vec2(30, 0), "0", 40, kCoinColor);
    // Hidden once everything inside is built. The two groups stay active themselves, so whoever
    // shows the panel has to choose between them.
    p->setActive(false);
}

// --- the tool purchase panel -----------------------------------------------------------------

struct ToolCard {
    const char* name;  // the card object
    const char* title;
    const char* icon;
    const char* countName;  // the canvas manager's count label
    const char* buttonName;
    Color color;
};

void buildToolPanel(Scene& s, CanvasManager& cm) {
    RectTransform* rootRect = createElement(s, StoreContent::kToolPanel, cm.canvas,
                                            Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight));
    rootRect->stretchToParent();
    // The wallet row along the top stays clear of the backdrop: the diamonds being spent show.
    constexpr float kWalletRow = 170;
    // Applied after stretching to the parent: height minus 170 and centre 85 down leave the bottom
    // edge in place and lower the top edge by 170. In a 1280 high canvas the panel is 1110 high.
    // The children's offsets count from this lowered centre.
    rootRect->setSizeDelta(Vec2(0, -kWalletRow));
    rootRect->setAnchoredPosition(Vec2(0, -kWalletRow * 0.5f));
    GameObject* root = &rootRect->gameObject();
    Image* backdrop = root->addComponent<Image>();
    backdrop->setColor(Color{0.02f, 0.02f, 0.07f, ToolBuyPanelController::kBackdropAlpha});
    auto* panelController = root->addComponent<ToolBuyPanelController>();
    // On a screen canvas depth does not show: the cards wait below the screen instead.
    panelController->diffPos = Vec3(0, -1100, 0);
    cm.toolBuyPanel = panelController;

    caption(s, "toolBuyPanelTitle", root, Vec2(600, 80), Vec2(0, 330), "TOOL CARDS", 56);
    caption(s, "toolBuyPanelHint", root, Vec2(600, 80), Vec2(0, 268),
            "Devices need cards in hand; buying one keeps them.", 24, kDim, false);

    const ToolCard cards[] = {
        {"toolCardPliers", "PLIERS", "pliers", "pliersValueBuyPanel", "pliersBuyBtn", kPliersColor},
        {"toolCardScrewdriver", "SCREWDRIVER", "screwdriver", "screwValueBuyPanel", "screwBuyBtn",
         kScrewColor},
        {"toolCardWrench", "WRENCH", "wrench", "wrenchValueBuyPanel", "wrenchBuyBtn", kWrenchColor},
    };
    // Cards 212 wide and 228 apart leave 16 pixels between them and 26 at either side of a 720
    // wide screen. Index i picks the card, its x and its purchase, so the three orders have to
    // agree.
    const float xs[] = {-228, 0, 228};
    // The buttons hold the controller weakly, so a tap after it is gone does nothing.
    Weak<ToolBuyPanelController> w(panelController);
    for (int i = 0; i < 3; ++i) {
        const ToolCard& k = cards[i];
        RectTransform* cardRect = createElement(s, k.name, root, Vec2(212, 440), Vec2(xs[i], -20));
        GameObject* card = &cardRect->gameObject();
        panel(s, "toolCardBack", card, Vec2(212, 440), Vec2(0), kPanelColor)->sprite = storeSprite("rounded");
        panel(s, "toolCardEdge", card, Vec2(180, 6), Vec2(0, 200), k.color);
        picture(s, "toolCardIcon", card, Vec2(120, 120), Vec2(0, 115), kWhite, storeSprite(k.icon));
        // "SCREWDRIVER" has 11 letters and gets size 22; the other two titles have 6 and get 28.
        caption(s, "toolCardTitle", card, Vec2(200, 40), Vec2(0, 30), k.title,
                std::string(k.title).size() > 8 ? 22 : 28);
        caption(s, "toolCardHeld", card, Vec2(200, 30), Vec2(0, -12), "YOU HAVE", 20, kDim, false);
        // Authored at the pop's resting scale: 20 times the size it shows at.
        constexpr float kLabel = ToolBuyPanelController::kLabelScale;
        // At a scale of 0.05 the 160 x 60 label is authored as 3200 x 1200 and font size 48 as
        // 960; the local scale set below brings both back to the intended size.
        Text* count = caption(s, k.countName, card, Vec2(160, 60) / kLabel, Vec2(0, -58), "0",
                              static_cast<int>(48 / kLabel), k.color);
        count->gameObject().transform().setLocalScale(Vec3(kLabel));
        // w and i are captured by value, since the click comes after the loop has ended. The
        // caption stays empty here and becomes the price below.
        Button* buy = button(
            s, k.buttonName, card, Vec2(184, 86), Vec2(0, -160), "", kGreenColor,
            [w, i] {
                ToolBuyPanelController* p = w.get();
                if (!p) return;
                if (i == 0)
                    p->buyPliers();
                else if (i == 1)
                    p->buyScrew();
                else
                    p->buyWrench();
            },
            34);
        // Relies on button() naming its label after the button, "pliersBuyBtn" giving
        // "pliersBuyBtnText"; a change to that naming has to be made here too.
        Text* text = buy->gameObject().findChild(std::string(k.buttonName) + "Text")->getComponent<Text>();
        // The price is read once, at build time; the label does not follow later changes to the
        // field by itself.
        text->setText(std::to_string(panelController->price));
        text->gameObject().getComponent<RectTransform>()->setAnchoredPosition(Vec2(22, 0));
        Image* icon = picture(s, "buyBtnIcon", &buy->gameObject(), Vec2(40, 40), Vec2(-40, 0), kWhite,
                              hudSprite("diamond"));
        // Grey until the panel's first opening looks at the diamonds held.
        buy->setInteractable(false);
        icon->setColor(Color{1, 1, 1, 0.4f});
        text->setColor(Color{1, 1, 1, 0.4f});
        // The count label goes to the canvas manager, the rest of the card to the panel's
        // controller. A further tool needs a branch here as well as in the click handler.
        if (i == 0) {
            cm.pliersValueBuyPanel = count;
            panelController->pliers = card;
            panelController->pliersButton = buy;
            panelController->pliersButtonIcon = icon;
            panelController->pliersButtonText = text;
        } else if (i == 1) {
            cm.screwValueBuyPanel = count;
            panelController->screw = card;
            panelController->screwButton = buy;
            panelController->screwButtonIcon = icon;
            panelController->screwButtonText = text;
        } else {
            cm.wrenchValueBuyPanel = count;
            panelController->wrench = card;
            panelController->wrenchButton = buy;
            panelController->wrenchButtonIcon = icon;
            panelController->wrenchButtonText = text;
        }
    }
    // Authored at its resting scale, ten times the size it shows at.
    constexpr float kClose = ToolBuyPanelController::kCloseScale;
    Button* close = button(
        s, StoreContent::kToolPanelClose, root, Vec2(96, 96) / kClose, Vec2(280, 430), "X", kRedColor,
        [w] {
            if (ToolBuyPanelController* p = w.get()) p->close();
        },
        static_cast<int>(48 / kClose));
    close->gameObject().transform().setLocalScale(Vec3(kClose));
    panelController->closeButton = &close->gameObject();
    // Hidden last. While the panel is inactive, the canAct test in hitVolume lets the store's
    // targets act.
    root->setActive(false);
}

// --- the pet shop -------------------------------------------------------------------------

void buildPetShopButton(Scene& s, CanvasManager& cm, GameObject* shop) {
    // The button is the area of the lock and the price; the lock is what it shows.
    Image* area =
        image(s, StoreContent::kPetShopBuyButton, shop, Vec2(300, 330), Vec2(0, -430), Color{0, 0, 0, 0});
    // The area's image is fully transparent but is still the button's graphic, so the lock, the
    // price and the space between them make up one button.
    GameObject* buttonObject = &area->gameObject();
    Button* b = buttonObject->addComponent<Button>();
    b->setTargetGraphic(area);
    auto* shopController = buttonObject->addComponent<PetShopController>();
    Weak<PetShopController> w(shopController);
    b->addListener([w] {
        if (PetShopController* p = w.get()) p->buyDog();
    });
    shopController->lockButton = b;
    // The lock is a disc the shop colours (bright when the dog can be bought), with the lock's
    // shape and the word on it; authored at its resting scale, so its pixels are 1 / 0.35 big.
    constexpr float kLock = PetShopController::kLockScale;
    Image* lock = picture(s, "petShopLockIcon", buttonObject, Vec2(170, 170) / kLock, Vec2(0, 55), kWhite,
                          storeSprite("circle"));
    lock->gameObject().transform().setLocalScale(Vec3(kLock));
    shopController->lockIcon = &lock->gameObject();
    const Color ink{0.08f, 0.08f, 0.14f, 1};
    // A child of the disc inherits its 0.35 scale, so sizes and offsets are divided by it as well:
    // 22 / 0.35, about 63, shows as 22.
    Image* shape = picture(s, "petShopLockShape", &lock->gameObject(), Vec2(84, 84) / kLock,
                           Vec2(0, 22) / kLock, ink, storeSprite("lock"));
    shape->preserveAspect = true;
    caption(s, "petShopLockCaption", &lock->gameObject(), Vec2(150, 40) / kLock, Vec2(0, -42) / kLock, "BUY",
            static_cast<int>(32 / kLock), ink);
    // The price label carries its own backing, so the row hides whole with it; the currency
    // icon sits on it to the left of the number.
    shopController->priceText =
        caption(s, "petShopPriceText", buttonObject, Vec2(280, 72), Vec2(0, -100), "0", 42, kCoinColor);
    Image* back = shopController->priceText->gameObject().addComponent<Image>();
    back->setColor(kPanelColor);
    back->sprite = storeSprite("rounded");
    back->raycastTarget = false;
    shopController->priceIcon = picture(s, "petShopPriceIcon", &shopController->priceText->gameObject(),
                                        Vec2(48, 48), Vec2(-100, 0), kWhite, hudSprite("coin"));
    shopController->coinsSprite = hudSprite("coin");
    shopController->diamondSprite = hudSprite("diamond");
    shopController->activeButtonColor = Color{1.0f, 0.82f, 0.25f, 1};
    shopController->inactiveButtonColor = Color{0.45f, 0.47f, 0.58f, 0.85f};
    cm.petShopController = shopController;
}

}  // namespace

void StoreContent::build(Scene& s, CanvasManager& cm, GameManager& gm, MenuScreens& screens) {
    // Comes first because the builders below fetch their sprites by these names; a new icon has to
    // be added to this list.
    s.engine().resources().registerSheet(
        kStoreSheet, {"helmet", "legs", "hands", "pliers", "screwdriver", "wrench", "check", "lock", "laser",
                      "slowmo", "shield", "circle", "rounded"});
    // The field of view is read here, so gm.cam has to be set before build for the layout to match
    // the camera; otherwise the 70 degree fallback counts.
    const ViewFrame v = storeView(gm);

    // The workshop set, with the store's component on its root.
    GameObject* set = s.createObject("UpgradeStoreSet");
    m_screenController = makeScreenController();
    GameObject* tv1 = slotScreen(s, v, UpgradeStoreController::kSelectTv1, set, 128, "HELMET", "helmet",
                                 m_screenController);
    GameObject* tv2 =
        slotScreen(s, v, UpgradeStoreController::kSelectTv2, set, 360, "LEGS", "legs", m_screenController);
    GameObject* tv3 =
        slotScreen(s, v, UpgradeStoreController::kSelectTv3, set, 592, "HANDS", "hands", m_screenController);
    // The canvas manager gets only the helmet and legs screens here; the hands screen is handed
    // over as the store's button3.
    cm.upgradeStoreHeadButton = tv1;
    cm.upgradeStoreLegButton = tv2;
    cm.prevDeviceArrow = arrow(s, v, UpgradeStoreController::kArrowLeft, set, 60, -1);
    cm.nextDeviceArrow = arrow(s, v, UpgradeStoreController::kArrowRight, set, 660, 1);
    buildBackSign(s, v, set, cm);
    buildToolRack(s, v, set, cm);

    // Has to exist before the two boards are built, since they write their labels, icons and
    // sliders into its fields.
    auto* store = set->addComponent<UpgradeStoreController>();
    store->button1 = tv1;
    store->button2 = tv2;
    store->button3 = tv3;
    buildPriceBoard(s, v, set, *store);
    buildLockPanel(s, v, set, *store);

    // The buy button, on the screen under the price board; the store shows it for a device the
    // player can buy.
    GameObject* controls = screens.upgradeStoreControls ? screens.upgradeStoreControls : cm.canvas;
    // The buy button hangs under the menu controls or the canvas, not under the set, so it can
    // outlive the store; the weak handle turns a late tap into nothing.
    Weak<UpgradeStoreController> ws(store);
    // With its parent centred on the screen, -530 is pixel 640 + 530 = 1170, the middle of the
    // lock panel, so the two share one place and are not meant to show together.
    Button* buy = button(
        s, kBuyButton, controls, Vec2(360, 120), Vec2(0, -530), "BUY", kGreenColor,
        [ws] {
            if (UpgradeStoreController* st = ws.get()) st->buyDevice();
        },
        52);
    buy->gameObject().setActive(false);
    store->buyButton = &buy->gameObject();

    cm.upgradeStoreController = store;
    gm.upgradeStoreController = store;

    buildToolPanel(s, cm);
    // Without the pet shop's controls no button and no controller are made, and
    // cm.petShopController is left as it was.
    if (screens.petShopControls) buildPetShopButton(s, cm, screens.petShopControls);
}

}  // namespace lh
