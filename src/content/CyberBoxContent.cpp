#include "content/CyberBoxContent.h"

#include <string>
#include <type_traits>
#include <vector>

#include "content/PanelContent.h"
#include "content/UiBuild.h"
#include "cyberbox/CountDownCyberBox.h"
#include "cyberbox/CyberBoxCanvasController.h"
#include "cyberbox/CyberBoxClicker.h"
#include "cyberbox/CyberBoxController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {

namespace {

using namespace uibuild;

// The crate: a body of 2.8 x 1.7 x 2.0 under a lid hinged at its back top edge, front +z.
constexpr float kBodyHeight = 1.7f;
constexpr float kBodyDepth = 2.0f;
constexpr float kHalfHeight = 1.25f;        // the collider's middle above the ground, lid included
const Vec3 kCrateBase{0, -kHalfHeight, 0};  // the model's ground, under the collider's middle

// World canvases here are laid out at 100 board pixels to a world unit.
constexpr float kBoardScale = 0.01f;

const Color kMagenta{1, 0.28f, 0.82f, 1};
const Color kCyan{0.2f, 0.95f, 1, 1};
const Color kDiamondColor{0.45f, 0.85f, 1.0f, 1};
const Color kVideoColor{0.72f, 0.3f, 0.95f, 1};
const Color kShade{0.04f, 0.02f, 0.1f, 0.82f};

MaterialRef glowing(const char* name, Color c, float strength) {
    auto m = std::make_shared<Material>(name, c);
    m->emissionColor = c;
    m->emissionStrength = strength;
    return m;
}

template <class R>
R* part(Scene& s, const char* name, GameObject* parent, const Vec3& size, const Vec3& at,
        const MaterialRef& m) {
    GameObject* o = s.createObject(name, parent);
    o->transform().setLocalPosition(at);
    auto* r = o->addComponent<R>();
    if constexpr (std::is_same_v<R, SkinnedMeshRenderer>)
        r->setSharedMesh(MeshFactory::box(size));
    else
        r->setMesh(MeshFactory::box(size));
    r->setSharedMaterial(m);
    return r;
}

Canvas* board(Scene& s, const char* name, GameObject* parent, const Vec3& localAt, float yaw, Vec2 pixels) {
    Canvas* c = Canvas::create(s, name, Canvas::RenderMode::WorldSpace, parent);
    if (RectTransform* rt = c->rectTransform()) rt->setSize(pixels);
    Transform& t = c->gameObject().transform();
    t.setLocalPosition(localAt);
    t.setLocalRotation(yawDeg(yaw));
    t.setLocalScale(Vec3(kBoardScale));
    return c;
}

// The crate's parts; the ones that change look with the box (full, emptied) are the skinned
// ones, the neon trim keeps its own.
void buildCrate(Scene& s, GameObject& crate, const MaterialRef& full) {
    const MaterialRef trim = glowing("cyberBoxTrim", kMagenta, 0.9f);
    const MaterialRef lock = glowing("cyberBoxLock", kCyan, 0.9f);
    auto inside = glowing("cyberBoxInside", Color{1, 0.78f, 0.3f, 1}, 1.5f);
    inside->unlit = true;

    part<SkinnedMeshRenderer>(s, "cyberBoxBody", &crate, Vec3(2.8f, kBodyHeight, kBodyDepth),
                              Vec3(0, kBodyHeight * 0.5f, 0), full);
    for (float x : {-1.4f, 1.4f})
        for (float z : {-1.0f, 1.0f})
            part<MeshRenderer>(s, "cyberBoxEdge", &crate, Vec3(0.16f, kBodyHeight + 0.04f, 0.16f),
                               Vec3(x, kBodyHeight * 0.5f, z), trim);
    for (float y : {0.12f, kBodyHeight - 0.12f})
        part<MeshRenderer>(s, "cyberBoxBand", &crate, Vec3(2.86f, 0.12f, kBodyDepth + 0.06f), Vec3(0, y, 0),
                           trim);
    part<MeshRenderer>(s, "cyberBoxLock", &crate, Vec3(0.56f, 0.66f, 0.08f),
                       Vec3(0, 1.0f, kBodyDepth * 0.5f + 0.02f), lock);
    part<MeshRenderer>(s, "cyberBoxKeyhole", &crate, Vec3(0.12f, 0.26f, 0.06f),
                       Vec3(0, 0.96f, kBodyDepth * 0.5f + 0.06f),
                       std::make_shared<Material>("cyberBoxKeyhole", Color{0.05f, 0.02f, 0.1f, 1}));
    // The light inside, seen once the lid is up, and the flash it lets out (the open clip
    // swells it for a moment; at rest it has no size).
    part<MeshRenderer>(s, "cyberBoxInside", &crate, Vec3(2.5f, 0.04f, kBodyDepth - 0.3f),
                       Vec3(0, kBodyHeight + 0.01f, 0), inside);
    auto flashLook = glowing("cyberBoxFlash", Color{1, 0.72f, 0.2f, 0.55f}, 2.0f);
    flashLook->transparent = true;
    flashLook->unlit = true;
    GameObject* flash = s.createObject("Flash", &crate);
    flash->transform().setLocalPosition(Vec3(0, kBodyHeight + 0.3f, 0));
    flash->transform().setLocalScale(Vec3(0));
    auto* glow = flash->addComponent<MeshRenderer>();
    glow->setMesh(MeshFactory::sphere(1.0f));
    glow->setSharedMaterial(flashLook);

    // The lid turns about its hinge; its parts stand forward of it.
    GameObject* lid = s.createObject("Lid", &crate);
    lid->transform().setLocalPosition(Vec3(0, kBodyHeight, -kBodyDepth * 0.5f));
    const float lidDepth = kBodyDepth + 0.1f;
    part<SkinnedMeshRenderer>(s, "cyberBoxLid", lid, Vec3(2.9f, 0.45f, lidDepth),
                              Vec3(0, 0.225f, lidDepth * 0.5f - 0.05f), full);
    part<MeshRenderer>(s, "cyberBoxLidBand", lid, Vec3(2.96f, 0.1f, lidDepth + 0.06f),
                       Vec3(0, 0.07f, lidDepth * 0.5f - 0.05f), trim);
    part<MeshRenderer>(s, "cyberBoxEmblem", lid, Vec3(0.9f, 0.05f, 0.9f),
                       Vec3(0, 0.47f, lidDepth * 0.5f - 0.05f), lock);
}

// The card canvas: the card with its amount, the way in, the claim button, the offer with its
// shade, and the flights' ends at the wallet's counters.
CyberBoxCanvasController* buildCardCanvas(Scene& s, CanvasManager& cm, CyberBoxController& box) {
    Resources& res = s.engine().resources();
    GameObject* canvas = group(s, "cyberboxCanvas", cm.canvas, false);
    cm.cyberBoxCanvasObject = canvas;
    auto* cc = canvas->addComponent<CyberBoxCanvasController>();

    // The offer, along the bottom: a video (left) or the price in coins (right).
    Image* shade =
        image(s, "openBtnsShadowPanel", canvas, Vec2(Canvas::kReferenceWidth, 330), Vec2(0, -475), kShade);
    label(s, "openBtnsTitle", &shade->gameObject(), Vec2(600, 60), Vec2(0, 115), "OPEN THE BOX", 40)->bold =
        true;
    box.openButtonsShadowPanel = &shade->gameObject();

    box.openButton = button(s, "openButton", canvas, Vec2(300, 150), Vec2(-165, -510), "", kVideoColor, [] {
        if (GameManager* g = GameManager::instance(); g && g->cyberBox) g->cyberBox->openNow();
    });
    GameObject* video = &box.openButton->gameObject();
    image(s, "openButtonPicture", video, Vec2(70, 70), Vec2(-95, 0), Color{1, 1, 1, 1},
          res.sprite(CyberBoxContent::kOfferSheet, 0))
        ->raycastTarget = false;
    label(s, "openButtonCaption", video, Vec2(190, 60), Vec2(35, 18), "FREE", 48)->bold = true;
    label(s, "openButtonHint", video, Vec2(190, 40), Vec2(35, -32), "WATCH VIDEO", 24);

    box.backButton = button(s, "backButton", canvas, Vec2(300, 150), Vec2(165, -510), "", kGreenColor, [] {
        if (GameManager* g = GameManager::instance(); g && g->cyberBox) g->cyberBox->openByCoins();
    });
    GameObject* coins = &box.backButton->gameObject();
    box.openButtonByCoinsImage = image(s, "openBtnByCoinsImage", coins, Vec2(76, 76), Vec2(-85, 0),
                                       Color{1, 1, 1, 1}, res.sprite(PanelContent::kCoinSheet, 0));
    box.openButtonByCoinsImage->raycastTarget = false;
    box.openButtonByCoinsText = label(s, "openBtnByCoinsText", coins, Vec2(180, 80), Vec2(40, 0),
                                      std::to_string(box.priceToOpen), 56);
    box.openButtonByCoinsText->bold = true;

    // The way in: out of the crate's open top (where the box view shows it), across and up to
    // the card's place.
    const Vec2 way[] = {{95, -45}, {40, 200}, {0, 370}};
    for (std::size_t i = 0; i < std::size(way); ++i) {
        const std::string name = "cyberboxWayPoint" + std::to_string(i);
        cc->wayPoints.push_back(&createElement(s, name, canvas, Vec2(10, 10), way[i])->transform());
    }
    cc->cardLeftPoint =
        &createElement(s, "cyberboxCardLeftPoint", canvas, Vec2(10, 10), Vec2(-560, 340))->transform();

    Image* card =
        image(s, "cyberboxCardImage", canvas, Vec2(300, 300), way[std::size(way) - 1], Color{1, 1, 1, 1});
    card->raycastTarget = false;
    card->gameObject().setActive(false);
    Text* value = label(s, "cyberboxCardValue", &card->gameObject(), Vec2(440, 170), Vec2(0, -190), "", 145);
    value->bold = true;
    value->wrap = false;
    cm.cyberBoxCardImage = card;
    cm.cyberBoxCardValue = value;
    cc->card = &card->gameObject();
    cc->cardText = &value->gameObject();

    Button* claim = button(
        s, "claimButton", canvas, Vec2(340, 130), Vec2(0, -470), "CLAIM", kGreenColor,
        [] {
            if (GameManager* g = GameManager::instance(); g && g->cyberBox) g->cyberBox->claim();
        },
        56);
    claim->gameObject().setActive(false);
    cc->claimButton = &claim->gameObject();

    // The icons land on the wallet's own counters.
    cc->coinsEndPos = cm.coinsIcon ? &cm.coinsIcon->transform() : nullptr;
    cc->diamondsEndPos = cm.diamondsIcon ? &cm.diamondsIcon->transform() : nullptr;
    box.cyberBoxCanvasController = cc;
    return cc;
}

GameObject* flyingIcon(Scene& s, const char* name, SpriteRef sprite, Color color) {
    GameObject* root = s.createObject(name);
    root->addComponent<RectTransform>()->setSize(Vec2(56, 56));
    Image* img = root->addComponent<Image>();
    img->setColor(color);
    img->sprite = std::move(sprite);
    img->raycastTarget = false;  // flying icons never catch a press
    return root;
}

}  // namespace

void CyberBoxContent::registerSheets(Scene& scene) {
    Resources& res = scene.engine().resources();
    res.registerSheet(kDeviceSheet, {"pliers", "screwdriver", "wrench", "coin", "diamond"});
    res.registerSheet(kOfferSheet, {"play"});
}

std::shared_ptr<AnimatorController> CyberBoxContent::makeController() {
    auto ctrl = std::make_shared<AnimatorController>("CyberBox");
    ctrl->addTrigger("open");
    const Vec3 b = kCrateBase;
    // Waiting: the crate breathes on its spot, so that the menu reads it as something to tap.
    auto closed = std::make_shared<AnimationClip>("cyberbox_closed", 2.4f, true);
    closed->positionTrack("Crate", {{0.0f, b}, {1.2f, b + Vec3(0, 0.1f, 0)}, {2.4f, b}});
    closed->scaleTrack("Crate", {{0.0f, Vec3(1)}, {2.4f, Vec3(1)}});
    closed->eulerTrack("Crate/Lid", {{0.0f, Vec3(0)}, {2.4f, Vec3(0)}});
    closed->scaleTrack("Crate/Flash", {{0.0f, Vec3(0)}, {2.4f, Vec3(0)}});
    // Opening: the crate crouches, jumps, and the lid flies up and settles back on its hinge.
    auto open = std::make_shared<AnimationClip>("cyberbox_open", 0.8f, false);
    open->positionTrack(
        "Crate", {{0.0f, b}, {0.12f, b + Vec3(0, -0.08f, 0)}, {0.3f, b + Vec3(0, 0.4f, 0)}, {0.5f, b}});
    open->scaleTrack("Crate", {{0.0f, Vec3(1)},
                               {0.12f, Vec3(1.08f, 0.88f, 1.08f)},
                               {0.3f, Vec3(0.95f, 1.07f, 0.95f)},
                               {0.5f, Vec3(1.03f, 0.97f, 1.03f)},
                               {0.65f, Vec3(1)}});
    open->eulerTrack("Crate/Lid", {{0.0f, Vec3(0)},
                                   {0.14f, Vec3(0)},
                                   {0.42f, Vec3(-122, 0, 0)},
                                   {0.6f, Vec3(-100, 0, 0)},
                                   {0.8f, Vec3(-108, 0, 0)}});
    open->scaleTrack("Crate/Flash", {{0.0f, Vec3(0)}, {0.2f, Vec3(0)}, {0.38f, Vec3(1.6f)}, {0.8f, Vec3(0)}});
    const int waiting = ctrl->addState("closed", closed);
    const int opened = ctrl->addState("open", open);
    ctrl->addTransition(AnimatorTransition::kAnyState, opened).when(ctrl->condition("open"));
    ctrl->setDefaultState(waiting);
    return ctrl;
}

void CyberBoxContent::build(Scene& s, CanvasManager& cm, GameManager& gm) {
    m_controller = makeController();
    // Full: a dark violet crate with a cyan grid; emptied: the whole shell lit in neon.
    m_full = std::make_shared<Material>("cyberBoxFull", Color{0.62f, 0.5f, 0.95f, 1});
    m_full->texture = "grid";
    m_full->emissionColor = Color{0.45f, 0.12f, 0.65f, 1};
    m_full->emissionStrength = 0.25f;
    m_neon = glowing("cyberBoxNeon", Color{0.35f, 1, 1, 1}, 1.2f);
    m_neon->texture = "grid";

    // The box stands on the menu street, which carries it away when a run starts: it never
    // waits beside the road of a run.
    GameObject* street = s.findAny("MainRoad");
    GameObject* root = s.createObject("CyberBox", street);
    root->transform().setLocalPosition(kPlace + Vec3(0, kHalfHeight, 0));
    root->transform().setLocalRotation(yawDeg(kYaw));
    root->addComponent<BoxCollider>()->size = Vec3(3.0f, 2 * kHalfHeight, 2.4f);
    root->addComponent<Animator>(m_controller);
    auto* box = root->addComponent<CyberBoxController>();
    box->startMaterial = m_full;
    box->neonMaterial = m_neon;
    auto* tap = root->addComponent<CyberBoxClicker>();
    root->addComponent<FocusTarget>()->throughOthers = true;  // its tap, like the clicker's, is never hidden
    tap->myEvent.push_back([] {
        GameManager* g = GameManager::instance();
        // Only the menu's box is a way in (not the menu of a return run's present time, the
        // prelude of a run), and a press on an interface element (a window over the menu, a
        // button) belongs to that element.
        if (!g || g->state != GameManager::State::MainMenu || g->returnRunWaiting() ||
            lh::engine().ui().isPointerOverElement())
            return;
        g->gotoCyberBox();
    });
    GameObject* crate = s.createObject("Crate", root);
    crate->transform().setLocalPosition(kCrateBase);
    buildCrate(s, *crate, m_full);

    // Tipped back a little, so that it also reads from the box screen's view from above.
    Canvas* caption = board(s, "cyberBoxCaption", root, Vec3(0, 1.55f, 0.2f), 180, Vec2(400, 90));
    caption->gameObject().transform().setLocalRotation(eulerDeg(-20, 180, 0));
    Text* captionText = label(s, "cyberBoxCaptionText", &caption->gameObject(), Vec2(400, 90), Vec2(0),
                              "CYBER BOX", 50, kMagenta);
    captionText->bold = true;
    box->text = captionText;
    gm.cyberBox = box;

    CyberBoxCanvasController* cards = buildCardCanvas(s, cm, *box);
    m_coinIcon = ObjectTemplate("CyberBoxCoinIcon", [](Scene& sc) {
        return flyingIcon(sc, "CyberBoxCoinIcon", sc.engine().resources().sprite(PanelContent::kCoinSheet, 0),
                          kCoinColor);
    });
    m_diamondIcon = ObjectTemplate("CyberBoxDiamondIcon", [](Scene& sc) {
        return flyingIcon(sc, "CyberBoxDiamondIcon", sc.engine().resources().sprite(kDeviceSheet, 4),
                          kDiamondColor);
    });
    cards->coinIconPrefab = &m_coinIcon;
    cards->diamondIconPrefab = &m_diamondIcon;

    // The countdown hangs where the box stands while it waits, turned the way the box faces.
    // A little to the box's right, clear of the menu dog in front of it.
    Canvas* countdown =
        board(s, "countdownCanvas", nullptr, kPlace + Vec3(-0.35f, 1.5f, 0.2f), 180 + kYaw, Vec2(300, 170));
    GameObject* c = &countdown->gameObject();
    c->transform().setLocalScale(Vec3(0.011f));
    // The time is the board's first label, so that the dump's "countdownCanvas" reads it.
    image(s, "countdownBack", c, Vec2(300, 170), Vec2(0), kShade)->raycastTarget = false;
    Text* time = label(s, "countdownText", c, Vec2(300, 100), Vec2(0, -22), "", 80, kCyan);
    time->bold = true;
    label(s, "countdownTitle", c, Vec2(300, 50), Vec2(0, 52), "NEXT BOX", 34, kMagenta)->bold = true;
    auto* clock = c->addComponent<CountDownCyberBox>();
    clock->text = time;
    cm.countdownCanvas = c;
}

}  // namespace lh
