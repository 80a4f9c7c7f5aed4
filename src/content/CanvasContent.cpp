#include "content/CanvasContent.h"

#include <string>
#include <vector>

#include "content/UiBuild.h"
#include "cyberbox/CyberBoxController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "game/MenuScreens.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {

namespace {

using namespace uibuild;

constexpr const char* kIconSheet = "Images/icons";
// The counters' own pictures, picked by name.
constexpr const char* kHudSheet = "Images/hud";

// Reference pixels: the canvas centre is the origin of every anchored position below, so the
// screen spans x -360..360 and y -640..640.
constexpr float kTop = 640;
constexpr float kLeft = -360;
constexpr float kRight = 360;

const Color kDiamondColor{0.45f, 0.85f, 1.0f, 1};
const Color kScoreColor{0.9f, 0.9f, 0.9f, 1};
const Color kCaptionColor{0.85f, 0.85f, 0.95f, 0.85f};


GameManager* gm() { return GameManager::instance(); }

Slider* slider(Scene& s, const char* name, GameObject* parent, Vec2 at, Color fill) {
    Image* back = image(s, name, parent, Vec2(200, 24), at, Color{0.1f, 0.1f, 0.1f, 0.7f});
    Slider* sl = back->gameObject().addComponent<Slider>();
    sl->setInteractable(false);  // a display: the charges are not dragged
    const std::string fillName = std::string(name) + "Fill";
    Image* f = image(s, fillName.c_str(), &back->gameObject(), Vec2(200, 24), Vec2(0), fill);
    f->fillMethod = Image::FillMethod::Horizontal;
    f->raycastTarget = false;
    sl->setFillImage(f);
    sl->setValueWithoutNotify(0);
    return sl;
}

// The info window: a backdrop that keeps presses off what lies below, and the panel that
// scales in and out with its texts, picture, reward line and three buttons.
GameObject* buildInfoWindow(Scene& s) {
    GameObject* root = s.createObject(CanvasContent::kInfoWindow);
    auto* rootRect = root->addComponent<RectTransform>();
    rootRect->setSize(Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight));
    auto* window = root->addComponent<InfoWindow>();
    Image* backdrop = root->addComponent<Image>();
    backdrop->setColor(Color{0, 0, 0, 0.55f});

    RectTransform* panelRect = createElement(s, "Panel", root, Vec2(600, 760), Vec2(0, 0));
    GameObject* panel = &panelRect->gameObject();
    window->panel = panel;
    window->panelImage = panel->addComponent<Image>();
    window->panelImage->setColor(kPanelColor);

    window->titleText = label(s, "Title", panel, Vec2(560, 80), Vec2(0, 320), "", 54);
    window->titleText->bold = true;
    window->underlineImage = image(s, "Underline", panel, Vec2(480, 6), Vec2(0, 272), kCoinColor);
    window->underlineImage->raycastTarget = false;
    window->picture = image(s, "Picture", panel, Vec2(180, 180), Vec2(0, 150), Color{1, 1, 1, 1});
    window->picture->preserveAspect = true;
    window->picture->raycastTarget = false;
    window->bodyText = label(s, "Text", panel, Vec2(540, 220), Vec2(0, -50), "", 40);

    window->coinIcon = &image(s, "CoinIcon", panel, Vec2(56, 56), Vec2(60, -190), kCoinColor,
                                engine().resources().find(kHudSheet, "coin"))
                              ->gameObject();
    window->coinValueText = label(s, "CoinValue", panel, Vec2(200, 60), Vec2(-50, -190), "", 44, kCoinColor);

    Weak<InfoWindow> w(window);
    Button* red = button(s, CanvasContent::kRedButton, panel, Vec2(250, 110), Vec2(-140, -300), "", kRedColor, [w] {
        if (InfoWindow* iw = w.get()) iw->redButtonPress();
    }, 36);
    Button* green = button(s, CanvasContent::kGreenButton, panel, Vec2(250, 110), Vec2(140, -300), "", kGreenColor, [w] {
        if (InfoWindow* iw = w.get()) iw->greenButtonPress();
    }, 36);
    // The one-button windows of the game close on either callback, so the ok button takes red.
    Button* ok = button(s, CanvasContent::kOkButton, panel, Vec2(300, 110), Vec2(0, -300), "", kGreenColor, [w] {
        if (InfoWindow* iw = w.get()) iw->redButtonPress();
    }, 40);
    window->redButtonImage = red->targetGraphic();
    window->greenButtonImage = green->targetGraphic();
    window->okButtonImage = ok->targetGraphic();
    window->redButtonText = red->gameObject().findChild("RedButtonText")->getComponent<Text>();
    window->greenButtonText = green->gameObject().findChild("GreenButtonText")->getComponent<Text>();
    window->okButtonText = ok->gameObject().findChild("OkButtonText")->getComponent<Text>();
    return root;
}

GameObject* buildCoinIcon(Scene& s) {
    GameObject* root = s.createObject("CoinIconFlying");
    auto* rt = root->addComponent<RectTransform>();
    rt->setSize(Vec2(56, 56));
    Image* img = root->addComponent<Image>();
    img->setColor(kCoinColor);
    img->sprite = engine().resources().find(kHudSheet, "coin");
    img->raycastTarget = false;
    return root;
}

}  // namespace

void CanvasContent::registerIconSheet(Scene& scene) {
    // In the order the windows pick them: lessons, crossroad, warning (quit and network error),
    // rating star, fashion (device bought), first hit.
    scene.engine().resources().registerSheet(kIconSheet,
                                             {"lessons", "crossroad", "warning", "rate", "fashion", "firstHit"});
    scene.engine().resources().registerSheet(kHudSheet, {"coin", "diamond", "score"});
}

void CanvasContent::build(Scene& s, CanvasManager& cm, MenuScreens& screens) {
    m_infoWindow = ObjectTemplate(kInfoWindow, buildInfoWindow);
    m_coinIcon = ObjectTemplate("CoinIconFlying", buildCoinIcon);
    Resources& res = s.engine().resources();
    auto hud = [&res](const char* name) { return res.find(kHudSheet, name); };

    Canvas* canvas = Canvas::create(s, "Canvas");
    GameObject* root = &canvas->gameObject();
    cm.canvas = root;
    cm.infoWindowPrefab = &m_infoWindow;
    cm.coinIconPrefab = &m_coinIcon;

    // Two coin counters can show at once (the run's and the wallet's, on the end-of-run panel
    // and in a continued run): each number stands right beside its own icon, and each group is
    // captioned, the captions hanging from the icons so that they come and go with them.
    auto caption = [&s](const char* name, GameObject* icon, Vec2 size, Vec2 at, const char* text) {
        Text* t = label(s, name, icon, size, at, text, 22, kCaptionColor);
        t->bold = true;
        return t;
    };
    auto besideIcon = [](Text* value) {
        value->alignment = Text::Alignment::MiddleLeft;
        return value;
    };

    // Wallet, top right.
    cm.coinsIcon = &image(s, "coinsIcon", root, Vec2(56, 56), Vec2(kRight - 250, kTop - 60), kCoinColor, hud("coin"))->gameObject();
    cm.coinsValue =
        besideIcon(label(s, "coinsValue", root, Vec2(180, 60), Vec2(kRight - 122, kTop - 60), "0", 44, kCoinColor));
    caption("coinsCaption", cm.coinsIcon, Vec2(110, 24), Vec2(30, 45), "WALLET");
    cm.diamondsIcon =
        &image(s, "diamondsIcon", root, Vec2(56, 56), Vec2(kRight - 250, kTop - 130), kDiamondColor, hud("diamond"))
             ->gameObject();
    cm.diamondsValue =
        besideIcon(label(s, "diamondsValue", root, Vec2(180, 60), Vec2(kRight - 122, kTop - 130), "0", 44, kDiamondColor));

    // The run's numbers, top centre.
    cm.curScoreIcon =
        &image(s, "curScoreIcon", root, Vec2(56, 56), Vec2(-90, kTop - 60), kScoreColor, hud("score"))->gameObject();
    cm.curScoreValue = besideIcon(label(s, "curScoreValue", root, Vec2(200, 64), Vec2(48, kTop - 60), "0", 52, kScoreColor));
    cm.curCoinsIcon = &image(s, "curCoinsIcon", root, Vec2(50, 50), Vec2(-90, kTop - 130), kCoinColor, hud("coin"))->gameObject();
    cm.curCoinsValue = besideIcon(label(s, "curCoinsValue", root, Vec2(200, 56), Vec2(45, kTop - 130), "0", 44, kCoinColor));
    caption("curCoinsCaption", cm.curCoinsIcon, Vec2(110, 26), Vec2(-88, 0), "THIS RUN");

    // Corners: back (top left), pause (top left in a run), slow motion (bottom right).
    cm.backButton = &button(s, "backBtn", root, Vec2(150, 80), Vec2(kLeft + 95, kTop - 60), "BACK", kButtonColor, [] {
                      GameManager* g = gm();
                      if (!g) return;
                      if (g->state == GameManager::State::CyberBox && g->cyberBox) g->cyberBox->backToMenu();
                      else g->gotoMainMenu();
                  }, 34)->gameObject();
    cm.pauseButton = button(s, "pauseBtn", root, Vec2(90, 90), Vec2(kLeft + 65, kTop - 65), "II", kButtonColor, [] {
        if (GameManager* g = gm()) g->pause();
    });
    cm.slowMoButton = button(s, "slowMoBtn", root, Vec2(150, 150), Vec2(kRight - 100, -460), "SLOW", kButtonColor, [] {
        if (GameManager* g = gm()) g->doSlowMo();
    }, 34);

    // The run's charges, left edge.
    cm.gameSliders = group(s, "gameSliders", root);
    cm.fireGameSlider = slider(s, "fireGameSlider", cm.gameSliders, Vec2(kLeft + 130, kTop - 180), kRedColor);
    cm.armorGameSlider = slider(s, "armorGameSlider", cm.gameSliders, Vec2(kLeft + 130, kTop - 215), kScoreColor);
    cm.slowMoGameSlider = slider(s, "slowMoGameSlider", cm.gameSliders, Vec2(kLeft + 130, kTop - 250), kDiamondColor);

    // The main menu's controls, shown only in the main menu.
    GameObject* menu = group(s, "mainMenuControls", root);
    screens.mainMenuControls = menu;
    cm.playButton = button(s, "playButton", menu, Vec2(360, 140), Vec2(0, -420), "PLAY", kGreenColor, [] {
        if (GameManager* g = gm()) g->startGame();
    }, 64);
    cm.playButton->focusFirst = true;  // Enter, Enter plays
    button(s, "upgradeStoreButton", menu, Vec2(200, 100), Vec2(-125, -570), "UPGRADE", kButtonColor, [] {
        if (GameManager* g = gm()) g->gotoUpgradeStore();
    }, 30);
    button(s, "petShopButton", menu, Vec2(200, 100), Vec2(125, -570), "DOGS", kButtonColor, [] {
        if (GameManager* g = gm()) g->gotoPetShop();
    }, 30);
    cm.settingsButton = &button(s, "settingsButton", menu, Vec2(90, 90), Vec2(kLeft + 65, kTop - 65), "SET", kButtonColor, [] {
        if (GameManager* g = gm()) g->gotoSettings();
    }, 28)->gameObject();

    // The upgrade store's screen controls (its buy button; the store itself is a set in the
    // scene, see StoreContent), shown only in the store.
    GameObject* store = group(s, "upgradeStoreControls", root, false);
    screens.upgradeStoreControls = store;

    // The pet shop's controls.
    GameObject* shop = group(s, "petShopControls", root, false);
    screens.petShopControls = shop;
    button(s, "petShopBackBtn", shop, Vec2(150, 80), Vec2(kLeft + 95, kTop - 60), "BACK", kButtonColor, [] {
        if (GameManager* g = gm()) g->gotoMainMenu();
    }, 34);
    button(s, "prevDogBtn", shop, Vec2(100, 130), Vec2(kLeft + 75, -60), "<", kButtonColor, [] {
        if (GameManager* g = gm()) g->prevDog();
    }, 64);
    button(s, "nextDogBtn", shop, Vec2(100, 130), Vec2(kRight - 75, -60), ">", kButtonColor, [] {
        if (GameManager* g = gm()) g->nextDog();
    }, 64);
    image(s, "dogNamePanel", shop, Vec2(420, 90), Vec2(0, 380), kPanelColor);
    cm.dogNamePanelText = label(s, "dogNamePanelText", shop, Vec2(400, 80), Vec2(0, 380), "", 48);

    // The end-of-run panel's way on.
    cm.homeButton = &button(s, "homeBtn", root, Vec2(220, 110), Vec2(-150, -470), "HOME", kButtonColor, [] {
                      if (GameManager* g = gm()) g->gotoMainMenu();
                  }, 40)->gameObject();
    cm.returnButton = &button(s, "returnBtn", root, Vec2(220, 110), Vec2(150, -470), "AGAIN", kGreenColor, [] {
                        if (GameManager* g = gm()) g->restart();
                    }, 40)->gameObject();
    cm.claimButtonAnchor = &createElement(s, "claimBtnAncher", root, Vec2(10, 10), Vec2(0, -300))->transform();

    // The settings screen.
    GameObject* settings = group(s, "settingsCanvas", root, false);
    cm.settingsCanvasObject = settings;
    label(s, "settingsTitle", settings, Vec2(600, 90), Vec2(0, 420), "SETTINGS", 64)->bold = true;
    button(s, "soundBtn", settings, Vec2(300, 100), Vec2(0, 200), "SOUND", kButtonColor, {}, 40);
    button(s, "musicBtn", settings, Vec2(300, 100), Vec2(0, 70), "MUSIC", kButtonColor, {}, 40);
    button(s, "privacyBtn", settings, Vec2(300, 100), Vec2(0, -60), "PRIVACY", kButtonColor, {}, 40);
    button(s, "creditsBtn", settings, Vec2(300, 100), Vec2(0, -190), "CREDITS", kButtonColor, {}, 40);

    // The pause panel: its controls leave the pause (their switches arrive with the panel's own
    // controller).
    GameObject* pause = group(s, "pausePanel", root, false);
    cm.pausePanel = pause;
    image(s, "pausePanelBack", pause, Vec2(560, 700), Vec2(0, 0), kPanelColor);
    label(s, "pausePanelTitle", pause, Vec2(500, 90), Vec2(0, 260), "PAUSE", 64)->bold = true;
    button(s, "pausePlayBtn", pause, Vec2(300, 100), Vec2(0, 110), "PLAY", kGreenColor, [] {
        CanvasManager* c = CanvasManager::instance();
        if (!c) return;
        c->pausePanel->setActive(false);
        if (c->pauseButton) c->pauseButton->gameObject().setActive(true);
    }, 40);
    button(s, "pauseRestartBtn", pause, Vec2(300, 100), Vec2(0, -20), "RESTART", kButtonColor, [] {
        if (CanvasManager* c = CanvasManager::instance()) c->pausePanel->setActive(false);
        if (GameManager* g = gm()) g->restart();
    }, 40);
    button(s, "pauseHomeBtn", pause, Vec2(300, 100), Vec2(0, -150), "HOME", kButtonColor, [] {
        if (CanvasManager* c = CanvasManager::instance()) c->pausePanel->setActive(false);
        if (GameManager* g = gm()) g->gotoMainMenu();
    }, 40);
}

}  // namespace lh
