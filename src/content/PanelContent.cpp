/*
 * Builds the screens around a run on one shared canvas: the score panel, the pause panel, and the
 * settings with their credits and key views. build registers the picture sheets and makes the coin
 * template first, because the builders look up sprites as they go and put the template's address
 * into controllers. The score, pause and settings panels are left inactive and take the place of
 * whatever the canvas manager held before. Button callbacks that need a controller hold a weak
 * handle to it and skip the call once it is gone.
 */
#include "content/PanelContent.h"

#include <string>

#include "content/UiBuild.h"
#include "game/CanvasManager.h"
#include "game/ControlsPanelController.h"
#include "game/GameManager.h"
#include "game/PausePanelController.h"
#include "game/SettingsCanvasController.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "progress/AnimCoin.h"
#include "progress/AnimCoinCreator.h"
#include "progress/MainCanvasController.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreCanvasController.h"

namespace lh {

namespace {

using namespace uibuild;

// Reference pixels; anchored positions are offsets from the parent's centre.
constexpr float kTop = 640;
const Color kVideoColor{0.75f, 0.35f, 0.95f, 1};
const Color kSwitchColor{0.92f, 0.95f, 1.0f, 1};  // the picture shows in this colour


// The sheet has to be registered before this is called, which build sees to. The score panel asks
// for the sprite while it is being built, the flying icon each time its template makes a copy.
SpriteRef coinSprite() {
    return engine().resources().sprite(PanelContent::kCoinSheet, 0);
}
// The index is a position in the name list that build registers: 0 sound on, 1 sound off, 2 music
// on, 3 music off. Reordering that list changes which picture each switch shows.
SpriteRef switchSprite(int index) {
    return engine().resources().sprite(PanelContent::kSwitchSheet, index);
}

void replace(Scene& s, GameObject*& standIn) {
    if (standIn) s.destroyImmediate(standIn);
    standIn = nullptr;
}

// The builder behind the coin template, run for each copy and not just once. Whatever a flying
// icon needs has to be set here, since the controllers below are handed only the template.
GameObject* buildCoinIcon(Scene& s) {
    GameObject* root = s.createObject("CoinIconFlying");
    auto* rt = root->addComponent<RectTransform>();
    rt->setSize(Vec2(56, 56));
    Image* img = root->addComponent<Image>();
    img->setColor(kCoinColor);
    img->sprite = coinSprite();
    img->raycastTarget = false;  // flying icons never catch a press
    root->addComponent<AnimCoin>();
    return root;
}

// The coin flights of the main canvas and the anchors they fly between.
void buildCoinFlights(Scene& s, CanvasManager& cm, GameObject& root, const ObjectTemplate& icon) {
    // Reuses the controller if the canvas already carries one, so that the anchors below do not
    // end up on a second copy.
    auto* main = root.getComponent<MainCanvasController>();
    if (!main) main = root.addComponent<MainCanvasController>();
    main->coinIconPrefab = &icon;
    // Picked-up coins enter the screen about where the dog runs.
    main->anchorWorldCoin =
        &createElement(s, "anchorWorldCoin", &root, Vec2(10, 10), Vec2(0, -330))->transform();
    // The run-coins counter, as wide as its label so that a shower spreads over it.
    RectTransform* cur = createElement(s, "anchorCurCoin", &root, Vec2(200, 50), Vec2(-90, kTop - 130));
    main->anchorCurCoin = cur;
    // The manager's coins icon is the anchor when there is one; otherwise a bare 10 by 10 element
    // at (110, 640 - 60 = 580) stands in, so anchorCoin is set either way.
    main->anchorCoin =
        cm.coinsIcon
            ? &cm.coinsIcon->transform()
            : &createElement(s, "anchorCoin", &root, Vec2(10, 10), Vec2(110, kTop - 60))->transform();
}

// The panel stays active while it is put together and is switched off just before it replaces the
// manager's previous score object. The controller is added first so that labels and buttons can be
// stored in it as they are made. The template must outlive the panel, since the coin creator keeps
// its address.
void buildScorePanel(Scene& s, CanvasManager& cm, GameObject& root, const ObjectTemplate& icon) {
    // Centred across the screen until the game places it in front of the dog as it opens.
    RectTransform* rt = createElement(s, "scoreCanvas", &root, Vec2(702, 640), Vec2(0, 40));
    GameObject* panel = &rt->gameObject();
    auto* sc = panel->addComponent<ScoreCanvasController>();

    image(s, "scoreCanvasBack", panel, Vec2(702, 640), Vec2(0), kPanelColor);
    label(s, "scoreCanvasTitle", panel, Vec2(600, 80), Vec2(0, 250), "SCORE", 60)->bold = true;
    sc->score = label(s, "scoreCanvasScore", panel, Vec2(600, 120), Vec2(0, 150), "0", 110);
    image(s, "scoreCanvasCoinIcon", panel, Vec2(64, 64), Vec2(-90, 30), kCoinColor, coinSprite())
        ->raycastTarget = false;
    // The run's coins beside their icon, read as one.
    sc->coins = label(s, "scoreCanvasCoins", panel, Vec2(200, 80), Vec2(52, 30), "0", 70, kCoinColor);
    // Left alignment keeps the first digit beside the icon whatever the amount: the icon, 64 wide
    // at x -90, ends at -58, and the label, 200 wide at x 52, begins at -48, so the gap of 10 is
    // the same for 5 as for 500.
    sc->coins->alignment = Text::Alignment::MiddleLeft;

    // The shower from the panel's coins up to the run-coins counter while they are collected.
    RectTransform* creatorRect = createElement(s, "scoreCanvasCreator", panel, Vec2(10, 10), Vec2(40, 30));
    auto* creator = creatorRect->gameObject().addComponent<AnimCoinCreator>();
    creator->startTransform = sc->coins->gameObject().getComponent<RectTransform>();
    // Without a run-coins icon the shower ends where it starts, at the coins label, so that the
    // creator still has both ends set.
    creator->endTransform = cm.curCoinsIcon ? &cm.curCoinsIcon->transform() : &sc->coins->transform();
    creator->animCoinPrefab = &icon;
    sc->creator = creator;

    Weak<ScoreCanvasController> w(sc);
    Weak<AnimCoinCreator> wc(creator);
    sc->collectButton =
        &button(s, "collectBtn", panel, Vec2(340, 100), Vec2(0, -100), "COLLECT", kGreenColor, [w, wc] {
             ScoreCanvasController* c = w.get();
             // A press counts only while the collect button is active in the hierarchy, so a late
             // press on a button already hidden starts no second shower and no second collecting.
             if (!c || !c->collectButton || !c->collectButton->activeInHierarchy()) return;
             if (AnimCoinCreator* cr = wc.get()) {
                 cr->gameObject().setActive(true);
                 cr->createCoins();
             }
             c->startCollectCoin();
         })->gameObject();
    // This offer and the continue offer below share one rectangle, 340 by 110 at (0, -230), so
    // showing both would stack them. Both start hidden, and whoever shows one has to keep the
    // other off.
    sc->rewardedButton =
        &button(
             s, "rewardedBtn", panel, Vec2(340, 110), Vec2(0, -230), "X2 COINS\nWATCH AD", kVideoColor,
             [w] {
                 if (ScoreCanvasController* c = w.get()) c->showRewarded();
             },
             34)
             ->gameObject();
    sc->rewardedButtonToContinue = &button(
                                        s, "rewardedBtnToContinue", panel, Vec2(340, 110), Vec2(0, -230),
                                        "CONTINUE\nWATCH AD", kVideoColor,
                                        [w] {
                                            if (ScoreCanvasController* c = w.get())
                                                c->showRewardedToContinue();
                                        },
                                        34)
                                        ->gameObject();
    sc->rewardedButton->setActive(false);
    sc->rewardedButtonToContinue->setActive(false);

    panel->setActive(false);
    replace(s, cm.scoreCanvasObject);
    cm.scoreCanvasObject = panel;
    cm.scoreCanvas = sc;
}

// Clears the old pause panel before building, unlike the score panel, which swaps at the end; the
// manager's field is therefore null until the last line here.
void buildPausePanel(Scene& s, CanvasManager& cm, GameObject& root) {
    replace(s, cm.pausePanel);
    GameObject* pause = group(s, "pausePanel", &root, true);
    auto* pp = pause->addComponent<PausePanelController>();
    Weak<PausePanelController> w(pp);
    image(s, "pausePanelBack", pause, Vec2(560, 800), Vec2(0, 0), kPanelColor);
    label(s, "pausePanelTitle", pause, Vec2(500, 90), Vec2(0, 310), "PAUSE", 64)->bold = true;
    // The text is empty because this is a picture switch: the graphic stored in soundButtonImage
    // below is where the controller can put the on or off picture.
    Button* sound = button(s, "pauseSoundBtn", pause, Vec2(130, 130), Vec2(-90, 170), "", kSwitchColor, [w] {
        if (PausePanelController* p = w.get()) p->toggleSound();
    });
    Button* music = button(s, "pauseMusicBtn", pause, Vec2(130, 130), Vec2(90, 170), "", kSwitchColor, [w] {
        if (PausePanelController* p = w.get()) p->toggleMusic();
    });
    pp->soundButtonImage = sound->targetGraphic();
    pp->musicButtonImage = music->targetGraphic();
    button(s, "pausePlayBtn", pause, Vec2(300, 100), Vec2(0, 20), "PLAY", kGreenColor, [w] {
        if (PausePanelController* p = w.get()) p->play();
    })->focusFirst = true;  // the keyboard's way back into the run
    button(s, "pauseRestartBtn", pause, Vec2(300, 100), Vec2(0, -110), "RESTART", kButtonColor, [w] {
        if (PausePanelController* p = w.get()) p->restart();
    });
    button(s, "pauseHomeBtn", pause, Vec2(300, 100), Vec2(0, -240), "HOME", kButtonColor, [w] {
        if (PausePanelController* p = w.get()) p->gotoMainMenu();
    });
    pause->setActive(false);
    cm.pausePanel = pause;
}

// The keys of the game's actions: a row each, two key buttons a row, and the way back.
void buildControlsPanel(Scene& s, GameObject& settings, GameObject& controls) {
    // Made with an empty action because the controller it has to call does not exist yet; the
    // listener is added once the panel stands. Being a child of the settings controls, the button
    // disappears with them while the key view is open.
    Button* open = button(s, "controlsBtn", &controls, Vec2(380, 100), Vec2(0, -260), "CONTROLS", kButtonColor, {});
    // After the screen's controls, so that the view lies over them; they are put away meanwhile.
    GameObject* panel = group(s, "controlsPanel", &settings, true);
    auto* cp = panel->addComponent<ControlsPanelController>();
    cp->covered = &controls;
    Weak<ControlsPanelController> w(cp);
    open->addListener([w] {
        if (ControlsPanelController* c = w.get()) c->show();
    });
    image(s, "controlsBack", panel, Vec2(660, 1000), Vec2(0, -30), kPanelColor);
    label(s, "controlsTitle", panel, Vec2(560, 90), Vec2(0, 400), "CONTROLS", 60)->bold = true;
    static const char* const kRowNames[] = {"Left", "Right", "Up", "Down", "Tap", "Pause"};
    // Rows are 100 apart from y 280 downwards, so the sixth lies at 280 - 500 = -220, above the
    // hint at -330. Row r pairs kActions[r] with kRowNames[r]: a new action needs a name at the
    // same position, or the lookup would read past the table.
    for (std::size_t r = 0; r < ControlsPanelController::kActions.size(); ++r) {
        const float y = 280.0f - 100.0f * static_cast<float>(r);
        const std::string row = std::string("bind") + kRowNames[r];
        label(s, (row + "Caption").c_str(), panel, Vec2(200, 70), Vec2(-200, y),
              ControlsPanelController::actionCaption(ControlsPanelController::kActions[r]), 36);
        for (int p = 0; p < Input::kKeysPerAction; ++p) {
            // Object names follow from row and slot: the first row's buttons are bindLeft1 and
            // bindLeft2, in columns at x 10 and 210.
            const std::string name = row + std::to_string(p + 1);
            const int rowIndex = static_cast<int>(r);
            Button* b = button(s, name.c_str(), panel, Vec2(180, 80), Vec2(10.0f + 200.0f * static_cast<float>(p), y),
                               "", kButtonColor, [w, rowIndex, p] {
                                   if (ControlsPanelController* c = w.get()) c->listen(rowIndex, p);
                               }, 32);
            // Relies on the button helper naming its label after the button with "Text" added, for
            // example bindLeft1Text. The result is used at once, so if that naming changes, this
            // line has to change with it.
            cp->keyTexts[r][static_cast<std::size_t>(p)] =
                b->gameObject().findChild(name + "Text")->getComponent<Text>();
        }
    }
    cp->hint = label(s, "controlsHint", panel, Vec2(600, 100), Vec2(0, -330), "Choose a key to change it", 30);
    button(s, "controlsDefaultsBtn", panel, Vec2(260, 90), Vec2(-150, -450), "DEFAULTS", kRedColor, [w] {
        if (ControlsPanelController* c = w.get()) c->resetToDefaults();
    }, 34);
    button(s, "controlsBackBtn", panel, Vec2(260, 90), Vec2(150, -450), "BACK", kButtonColor, [w] {
        if (ControlsPanelController* c = w.get()) c->back();
    }, 34);
    panel->setActive(false);
}

// Three views share one root: the screen's controls, the credits and the key view. Opening either
// of the other two puts the controls away, and going back restores them.
void buildSettings(Scene& s, CanvasManager& cm, GameObject& root) {
    replace(s, cm.settingsCanvasObject);
    GameObject* settings = group(s, "settingsCanvas", &root, true);
    auto* sc = settings->addComponent<SettingsCanvasController>();
    sc->soundIconOn = switchSprite(0);
    sc->soundIconOff = switchSprite(1);
    sc->musicIconOn = switchSprite(2);
    sc->musicIconOff = switchSprite(3);
    Weak<SettingsCanvasController> w(sc);

    // The screen's own controls, and the credits drawn over them as a later sibling. While the
    // credits show, the controls are put away: none of them answers, or shows, through them.
    GameObject* controls = group(s, "settingsControls", settings, true);
    GameObject* credits = group(s, "creditsPanel", settings, false);

    label(s, "settingsTitle", controls, Vec2(600, 90), Vec2(0, 420), "SETTINGS", 64)->bold = true;
    Button* sound = button(s, "soundBtn", controls, Vec2(150, 150), Vec2(-110, 230), "", kSwitchColor, [w] {
        if (SettingsCanvasController* c = w.get()) c->toggleSound();
    });
    Button* music = button(s, "musicBtn", controls, Vec2(150, 150), Vec2(110, 230), "", kSwitchColor, [w] {
        if (SettingsCanvasController* c = w.get()) c->toggleMusic();
    });
    label(s, "soundBtnCaption", controls, Vec2(200, 50), Vec2(-110, 130), "SOUND", 34);
    label(s, "musicBtnCaption", controls, Vec2(200, 50), Vec2(110, 130), "MUSIC", 34);
    sc->soundButtonImage = sound->targetGraphic();
    sc->musicButtonImage = music->targetGraphic();

    button(
        s, "privacyBtn", controls, Vec2(380, 100), Vec2(0, 0), "PRIVACY POLICY", kButtonColor,
        [w] {
            if (SettingsCanvasController* c = w.get()) c->openPrivacyPolicy();
        },
        36);

    // The two groups are captured as plain pointers, unlike the controller. They and this button
    // all hang under the settings root and go when it is destroyed; code that destroyed one group
    // alone would leave a dangling pointer here.
    button(s, "creditsBtn", controls, Vec2(380, 100), Vec2(0, -130), "CREDITS", kButtonColor, [w, controls, credits] {
        if (SettingsCanvasController* c = w.get()) c->showCredits();
        controls->setActive(false);
        credits->setActive(true);
    });
    // Test builds only: clears the saved data; the next start begins as a new player, so the
    // game closes rather than play on over a store it no longer matches.
    sc->resetButton = &button(
                        s, "resetBtn", controls, Vec2(380, 100), Vec2(0, -390), "RESET SAVE", kRedColor,
                        [] {
                            if (PlayerSettings* ps = PlayerSettings::instance()) ps->deleteAll();
                            engine().app().quit();
                        },
                        36)
                        ->gameObject();
    // Hidden from the start, and nothing in this builder shows it: the button appears only if code
    // holding sc->resetButton switches it on.
    sc->resetButton->setActive(false);

    image(s, "creditsBack", credits, Vec2(620, 900), Vec2(0, -40), kPanelColor);
    label(s, "creditsTitle", credits, Vec2(560, 90), Vec2(0, 330), "CREDITS", 60)->bold = true;
    label(s, "creditsText", credits, Vec2(560, 520), Vec2(0, 20),
          "LANEHOUND\n\nDesign, code, pictures and sounds:\nthe Lanehound team\n\n"
          "Every picture is painted and every sound synthesised by the game itself.\n\nThanks for playing!",
          34);
    // A way out of the credits has to restore the controls as this does, or the screen would be
    // left with neither view.
    button(s, "creditsBackBtn", credits, Vec2(300, 100), Vec2(0, -380), "BACK", kButtonColor, [w, controls, credits] {
        credits->setActive(false);
        controls->setActive(true);
        if (SettingsCanvasController* c = w.get()) c->backFromCredits();
    });
    buildControlsPanel(s, *settings, *controls);  // last: it lies over the screen's other controls

    settings->setActive(false);
    cm.settingsCanvasObject = settings;
    cm.settingsCanvasController = sc;
}

}  // namespace

// The panels are built in the order in which they lie over each other, since a later sibling is
// drawn on top. With no canvas the work stops after the template: coinIconTemplate can still be
// used, but no panel exists and nothing is prewarmed.
void PanelContent::build(Scene& s, CanvasManager& cm, GameManager& /*game*/) {
    // The check leaves a sheet that is already there as it is, so building a second time does not
    // register it again.
    if (!s.engine().resources().hasSheet(kCoinSheet))
        s.engine().resources().registerSheet(kCoinSheet, {"coin"});
    if (!s.engine().resources().hasSheet(kSwitchSheet))
        s.engine().resources().registerSheet(kSwitchSheet,
                                             {"soundOn", "soundOffClose", "musicOn", "musicOffClose"});
    // Assigned in place: the controllers keep the address of m_coinIcon, not a copy, so this
    // object must neither move nor go while the panels exist.
    m_coinIcon = ObjectTemplate("CoinIconFlying", [](Scene& sc) { return buildCoinIcon(sc); });
    if (!cm.canvas) return;
    GameObject& root = *cm.canvas;
    buildCoinFlights(s, cm, root, m_coinIcon);
    buildScorePanel(s, cm, root, m_coinIcon);
    buildPausePanel(s, cm, root);
    buildSettings(s, cm, root);
    // A whole shower of flying icons at once, and the pickups' own: ready before the run.
    s.prewarm(m_coinIcon, MainCanvasController::kShowerMaxExclusive + 8);
}

}  // namespace lh
