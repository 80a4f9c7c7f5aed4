#include "content/MenuContent.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "content/CyberBoxContent.h"
#include "dog/CameraController.h"
#include "dog/ObjectSwipeDetector.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "widgets/RotateObjectByMouse.h"

namespace lh {

namespace {

// World canvases are laid out in "pixels" and scaled down: 50 pixels to a world unit.
constexpr float kBoardScale = 0.02f;

struct View {
    const char* trigger;
    Vec3 position;
    Vec3 target;
};

// Where the camera stands for each screen trigger, and what it looks at. The menu dog stands at
// (-1, 0, 5) looking up the road (+z), so the menu camera stands up the road and looks back at
// its face, with the title board above; the store and pet-shop dogs are turned for a
// three-quarter view from the side the store and shop views look from. The run looks down the
// road (+z) from high behind the dog, so that the next sets and the neighbouring lanes stay in
// sight; a duck dips it, and a crash pulls it up and looks further ahead, so that the dog
// shows below the end-of-run panel.
const View kViews[] = {
    {"present", {4, 6.5f, 19}, {-1, 4.5f, 5}},
    {"upgrade_store", {-47.8f, 7.5f, -23.4f}, {-40.18f, 5, -28.4f}},
    {"pet_shop", {42, 6.5f, -21.5f}, {32, 3.5f, -15}},
    {"settings", {-62, 9, 16}, {-72, 8, 30}},
    // A look down into the menu's box with the dog beside it, from high enough that the title
    // board stays out of the picture; the cards rise above the box.
    {"cyberbox", CyberBoxContent::kPlace + Vec3(4.0f, 8.0f, 8.3f), CyberBoxContent::kPlace + Vec3(1.0f, 2.7f, -0.5f)},
    {"credits", {-62, 9, 16}, {-52, 9, 31}},
    {"run", {0, 15, -20}, {0, 1, 30}},
    {"down", {0, 12, -18}, {0, 0.5f, 30}},
    {"boom", {0, 22, -24}, {0, 0, 50}},
};

// Turns +z (the camera's viewing axis) towards `target`.
Quat lookAt(const Vec3& from, const Vec3& target) {
    return glm::quatLookAtLH(glm::normalize(target - from), Vec3(0, 1, 0));
}

std::shared_ptr<AnimationClip> viewClip(const View& v) {
    auto clip = std::make_shared<AnimationClip>(std::string("camera_") + v.trigger, 0.6f, false);
    const Quat r = lookAt(v.position, v.target);
    // A short glide in along the view line, so that a screen change reads as a move.
    const Vec3 back = v.position - glm::normalize(v.target - v.position) * 3.0f;
    clip->positionTrack("", {{0.0f, back}, {0.6f, v.position}});
    clip->rotationTrack("", {{0.0f, r}, {0.6f, r}});
    return clip;
}

MaterialRef flat(const char* name, Color c) { return std::make_shared<Material>(name, c); }

GameObject* block(Scene& s, const char* name, GameObject* parent, MeshRef mesh, const Vec3& at, MaterialRef m) {
    GameObject* o = s.createObject(name, parent);
    o->transform().setPosition(at);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(std::move(mesh));
    r->setSharedMaterial(std::move(m));
    return o;
}

Canvas* board(Scene& s, const char* name, const Vec3& at, const Vec2& pixels) {
    Canvas* c = Canvas::create(s, name, Canvas::RenderMode::WorldSpace);
    GameObject& o = c->gameObject();
    if (RectTransform* rt = c->rectTransform()) rt->setSize(pixels);
    o.transform().setPosition(at);
    o.transform().setLocalScale(Vec3(kBoardScale));
    return c;
}

Text* boardText(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& text, int fontSize,
                Color color = Color{1, 1, 1, 1}) {
    RectTransform* rt = createElement(s, name, parent, size, at);
    Text* t = rt->gameObject().addComponent<Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->setColor(color);
    t->bold = true;
    return t;
}

Image* boardImage(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color) {
    RectTransform* rt = createElement(s, name, parent, size, at);
    Image* img = rt->gameObject().addComponent<Image>();
    img->setColor(color);
    img->raycastTarget = false;
    return img;
}

}  // namespace

std::optional<MenuContent::CameraView> MenuContent::cameraView(std::string_view trigger) {
    for (const View& v : kViews)
        if (trigger == v.trigger) return CameraView{v.position, v.target};
    return std::nullopt;
}

std::shared_ptr<AnimatorController> MenuContent::makeCameraController() {
    auto ctrl = std::make_shared<AnimatorController>("Camera");
    for (const View& v : kViews) ctrl->addTrigger(v.trigger);
    std::vector<int> states;
    for (const View& v : kViews) states.push_back(ctrl->addState(v.trigger, viewClip(v)));
    for (std::size_t i = 0; i < states.size(); ++i)
        ctrl->addTransition(AnimatorTransition::kAnyState, states[i]).when(ctrl->condition(kViews[i].trigger));
    // A duck lowers the camera for its clip, then the run view comes back.
    const int down = ctrl->findState("down");
    const int run = ctrl->findState("run");
    ctrl->addTransition(down, run).exitAt(1.0f);
    // The game opens on the menu view itself; the glide in belongs to later arrivals.
    auto still = std::make_shared<AnimationClip>("camera_start", 0.6f, false);
    const View& menu = kViews[0];
    still->positionTrack("", {{0.0f, menu.position}, {0.6f, menu.position}});
    still->rotationTrack("", {{0.0f, lookAt(menu.position, menu.target)}, {0.6f, lookAt(menu.position, menu.target)}});
    ctrl->setDefaultState(ctrl->addState("start", still));
    return ctrl;
}

void MenuContent::build(Scene& s, CanvasManager& cm, GameManager& gm) {
    // Camera: a rig at the origin (the camera controller moves it) and the camera itself, whose
    // animator holds the views.
    GameObject* rig = s.createObject("CameraRig");
    GameObject* camObj = s.createObject("MainCamera", rig);
    camObj->setTag("MainCamera");
    camObj->transform().setLocalPosition(kViews[0].position);
    camObj->transform().setLocalRotation(lookAt(kViews[0].position, kViews[0].target));
    auto* camera = camObj->addComponent<Camera>();
    // Wide enough in portrait for a neighbouring lane beside the dog and all three further up.
    camera->fieldOfView = 70;
    camera->farClipPlane = 600;
    m_cameraController = makeCameraController();
    gm.cameraAnimator = camObj->addComponent<Animator>(m_cameraController);
    gm.cam = camObj->addComponent<CameraController>();

    GameObject* sunObj = s.createObject("Sun");
    sunObj->transform().setRotation(eulerDeg(50, -30, 0));
    sunObj->addComponent<Light>();
    // The low sun lights what a run sees (the dog's back, the walls' faces); a brighter violet
    // sky light keeps the sides it misses, the menu dog's face among them, readable at dusk.
    RenderSettings::ambientSkyColor = Color{0.5f, 0.42f, 0.62f, 1};
    RenderSettings::ambientGroundColor = Color{0.2f, 0.15f, 0.24f, 1};

    // The main menu place: the street corner the dog poses on is the run's own first street
    // (its road and city), so there is no ground or backdrop of its own here that a run would
    // have to see through or that would flicker against the asphalt.
    s.createObject("MainMenuPlace");

    // The upgrade store: the dog stands on a podium whose top is at its feet (y 3.6).
    GameObject* store = s.createObject("UpgradeStoreSpot");
    block(s, "upgradeStorePodium", store, MeshFactory::cylinder(3, 3.6f), Vec3(-40.18f, 1.8f, -28.4f),
          flat("podium", Color{0.2f, 0.5f, 0.8f}));
    GameObject* storeWall = block(s, "upgradeStoreWall", store, MeshFactory::box(Vec3(30, 16, 1)), Vec3(-35.1f, 8, -31.7f),
                                  flat("storeWall", Color{0.15f, 0.2f, 0.3f}));
    storeWall->transform().setRotation(yawDeg(-57));

    // The pet shop: the dogs stand on a shop floor at y 2.
    GameObject* shop = s.createObject("PetShopSpot");
    block(s, "petShopFloor", shop, MeshFactory::box(Vec3(14, 2, 10)), Vec3(32, 1, -14.75f),
          flat("shopFloor", Color{0.8f, 0.55f, 0.3f}));
    GameObject* shopWall = block(s, "petShopWall", shop, MeshFactory::box(Vec3(24, 14, 1)), Vec3(27, 7, -11.6f),
                                 flat("shopWall", Color{0.5f, 0.3f, 0.25f}));
    shopWall->transform().setRotation(yawDeg(124));

    // The settings and credits places stand out past the city blocks: anywhere nearer they
    // would stand on the road or the kerb, in the way of every run. The cyber box stands on
    // the menu street itself (CyberBoxContent), which a run carries away.
    GameObject* settingsPlace = s.createObject("SettingsPlace");
    block(s, "settingsWall", settingsPlace, MeshFactory::box(Vec3(20, 14, 1)), Vec3(-72, 7, 31),
          flat("settingsWall", Color{0.25f, 0.25f, 0.3f}));
    block(s, "creditsWall", settingsPlace, MeshFactory::box(Vec3(20, 14, 1)), Vec3(-52, 8, 32),
          flat("creditsWall", Color{0.3f, 0.2f, 0.25f}));

    // Stroking the dog in the main menu: the area around the menu dog, long and high enough to
    // hold every breed's contact volume, so that a stroke's ray meets the area first.
    GameObject* stroke = s.createObject("objectSwipeDetecter");
    stroke->transform().setPosition(Vec3(-0.5f, 2.5f, 5.6f));
    stroke->addComponent<BoxCollider>()->size = Vec3(5, 5, 6.4f);
    stroke->addComponent<ObjectSwipeDetector>();
    stroke->addComponent<FocusTarget>()->onPress.push_back([] { ObjectSwipeDetector::pet(); });
    gm.objectSwipeDetector = stroke;

    // Drag-to-turn in the upgrade store: a strip in front of the store dog.
    GameObject* rotorObj = s.createObject("upgradeStoreRotor");
    rotorObj->transform().setPosition(Vec3(-42, 2, -26));
    rotorObj->addComponent<BoxCollider>()->size = Vec3(8, 3, 1);
    gm.rotor = rotorObj->addComponent<RotateObjectByMouse>();
    // The keyboard turns the dog with left and right while the strip has the focus.
    Weak<RotateObjectByMouse> rotor(gm.rotor);
    rotorObj->addComponent<FocusTarget>()->onStep = [rotor](int step) {
        if (RotateObjectByMouse* r = rotor.get()) r->rotateBy(static_cast<float>(step) * 3.0f);
    };

    // The start-menu board, above the menu dog (it drifts away down the road in a run).
    // Both menu boards face the menu camera, up the road; a run sees only their backs.
    Canvas* startBoard = board(s, "startMenuCanvas", Vec3(-1.47f, 11.38f, 4.8f), Vec2(700, 200));
    startBoard->gameObject().transform().setRotation(eulerDeg(0, 180, 0));
    boardText(s, "startMenuTitle", &startBoard->gameObject(), Vec2(700, 160), Vec2(0, 0), "LANEHOUND", 80,
              Color{1, 0.85f, 0.3f, 1});
    cm.startMenuCanvasObject = &startBoard->gameObject();

    // The best-score board, on the wall beside the menu dog.
    Canvas* best = board(s, "bestScoreBoard", Vec3(-9, 8, 1), Vec2(400, 300));
    best->gameObject().transform().setRotation(eulerDeg(0, 150, 0));
    GameObject* b = &best->gameObject();
    cm.graffitiCanvasObject = &boardImage(s, "graffiti", b, Vec2(400, 300), Vec2(0, 0), Color{0.9f, 0.3f, 0.6f, 0.8f})->gameObject();
    cm.bestScoreValueImage = &boardImage(s, "bestScoreValueImg", b, Vec2(80, 80), Vec2(-140, 90), Color{1, 0.85f, 0.2f, 1})->gameObject();
    cm.bestScoreValueText = &boardText(s, "bestScoreValueText", b, Vec2(300, 70), Vec2(30, 90), "BEST", 60)->gameObject();
    cm.bestScoreValue = boardText(s, "bestScoreValue", b, Vec2(360, 120), Vec2(0, -40), "0", 100);
    cm.bestScoreValueAnim = boardText(s, "bestScoreValueAnim", b, Vec2(360, 120), Vec2(0, -40), "0", 100);
    cm.bestScoreValueAnim->gameObject().setActive(false);

    // The end-of-run board, in front of the dog's lane (its x follows the lane).
    Canvas* score = board(s, "scoreCanvas", Vec3(8.8f, 7, 14), Vec2(500, 400));
    GameObject* sc = &score->gameObject();
    boardImage(s, "scoreCanvasBack", sc, Vec2(500, 400), Vec2(0, 0), Color{0.12f, 0.13f, 0.2f, 0.9f});
    boardText(s, "scoreCanvasTitle", sc, Vec2(460, 90), Vec2(0, 130), "SCORE", 70);
    boardText(s, "scoreCanvasScore", sc, Vec2(460, 110), Vec2(0, 20), "0", 96);
    boardText(s, "scoreCanvasCoins", sc, Vec2(460, 90), Vec2(0, -110), "0", 70, Color{1, 0.82f, 0.2f, 1});
    sc->setActive(false);
    cm.scoreCanvasObject = sc;
}

}  // namespace lh
