#include "content/MenuContent.h"

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "dog/CameraController.h"
#include "dog/ObjectSwipeDetecter.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "widgets/RotObjectByMouse.h"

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
// (-1, 0, 5), the store dog at (-40.18, 3.6, -28.4), the pet-shop dogs at (32, 2, -15); the run
// looks down the road (+z) from behind the dog.
const View kViews[] = {
    {"present", {-1, 6, -12}, {-1, 5, 5}},
    {"upgrade_store", {-40.18f, 7.5f, -41}, {-40.18f, 5, -28.4f}},
    {"pet_shop", {32, 6, -28}, {32, 4, -15}},
    {"settings", {-14, 9, 16}, {-24, 8, 30}},
    {"cyberbox", {15, 6, 11}, {15, 2, 25}},
    {"credits", {-14, 9, 16}, {-4, 9, 31}},
    {"run", {0, 9, -14}, {0, 2, 12}},
    {"down", {0, 6, -12}, {0, 1.5f, 12}},
    {"boom", {0, 15, -21}, {0, 0, 8}},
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
    camera->fieldOfView = 60;
    camera->farClipPlane = 600;
    m_cameraController = makeCameraController();
    gm.cameraAnimator = camObj->addComponent<Animator>(m_cameraController);
    gm.cam = camObj->addComponent<CameraController>();

    GameObject* sunObj = s.createObject("Sun");
    sunObj->transform().setRotation(eulerDeg(50, -30, 0));
    sunObj->addComponent<Light>();

    // The main menu place: the street corner the dog poses on.
    GameObject* menu = s.createObject("MainMenuPlace");
    block(s, "menuGround", menu, MeshFactory::plane(60, 60), Vec3(0, 0, 10), flat("menuGround", Color{0.3f, 0.3f, 0.35f}));
    block(s, "menuWall", menu, MeshFactory::box(Vec3(40, 20, 1)), Vec3(0, 10, 24), flat("menuWall", Color{0.35f, 0.25f, 0.4f}));

    // The upgrade store: the dog stands on a podium whose top is at its feet (y 3.6).
    GameObject* store = s.createObject("UpgradeStoreSpot");
    block(s, "upgradeStorePodium", store, MeshFactory::cylinder(3, 3.6f), Vec3(-40.18f, 1.8f, -28.4f),
          flat("podium", Color{0.2f, 0.5f, 0.8f}));
    block(s, "upgradeStoreWall", store, MeshFactory::box(Vec3(30, 16, 1)), Vec3(-40.18f, 8, -20),
          flat("storeWall", Color{0.15f, 0.2f, 0.3f}));

    // The pet shop: the dogs stand on a shop floor at y 2.
    GameObject* shop = s.createObject("PetShopSpot");
    block(s, "petShopFloor", shop, MeshFactory::box(Vec3(14, 2, 10)), Vec3(32, 1, -14.75f),
          flat("shopFloor", Color{0.8f, 0.55f, 0.3f}));
    block(s, "petShopWall", shop, MeshFactory::box(Vec3(24, 14, 1)), Vec3(32, 7, -8), flat("shopWall", Color{0.5f, 0.3f, 0.25f}));

    GameObject* boxPlace = s.createObject("CyberBoxPlace");
    block(s, "cyberBoxStand", boxPlace, MeshFactory::box(Vec3(4, 1, 4)), Vec3(15, 0.5f, 25), flat("boxStand", Color{0.2f, 0.9f, 0.9f}));
    GameObject* settingsPlace = s.createObject("SettingsPlace");
    block(s, "settingsWall", settingsPlace, MeshFactory::box(Vec3(20, 14, 1)), Vec3(-24, 7, 31),
          flat("settingsWall", Color{0.25f, 0.25f, 0.3f}));
    block(s, "creditsWall", settingsPlace, MeshFactory::box(Vec3(20, 14, 1)), Vec3(-4, 8, 32),
          flat("creditsWall", Color{0.3f, 0.2f, 0.25f}));

    // Stroking the dog in the main menu: the area around the menu dog.
    GameObject* stroke = s.createObject("objectSwipeDetecter");
    stroke->transform().setPosition(Vec3(-1, 2, 5));
    stroke->addComponent<BoxCollider>()->size = Vec3(4, 4, 4);
    stroke->addComponent<ObjectSwipeDetecter>();
    gm.objectSwipeDetecter = stroke;

    // Drag-to-turn in the upgrade store: a strip in front of the store dog.
    GameObject* rotorObj = s.createObject("upgradeStoreRotor");
    rotorObj->transform().setPosition(Vec3(-40.18f, 2, -31));
    rotorObj->addComponent<BoxCollider>()->size = Vec3(8, 3, 1);
    gm.rotor = rotorObj->addComponent<RotObjectByMouse>();

    // The start-menu board, above the menu dog (it drifts away down the road in a run).
    Canvas* startBoard = board(s, "startMenuCanvas", Vec3(-1.47f, 11.38f, 4.8f), Vec2(700, 200));
    boardText(s, "startMenuTitle", &startBoard->gameObject(), Vec2(700, 160), Vec2(0, 0), "LANEHOUND", 80,
              Color{1, 0.85f, 0.3f, 1});
    cm.startMenuCanvasObject = &startBoard->gameObject();

    // The best-score board, on the wall beside the menu dog.
    Canvas* best = board(s, "bestScoreBoard", Vec3(7, 8, 12), Vec2(400, 300));
    GameObject* b = &best->gameObject();
    cm.graffitiCanvasObject = &boardImage(s, "graffiti", b, Vec2(400, 300), Vec2(0, 0), Color{0.9f, 0.3f, 0.6f, 0.8f})->gameObject();
    cm.bestScoreValueImg = &boardImage(s, "bestScoreValueImg", b, Vec2(80, 80), Vec2(-140, 90), Color{1, 0.85f, 0.2f, 1})->gameObject();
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
