/*
 * Copies the state of the running game into one plain StateView value. read() starts at the
 * GameManager and then asks the run, dog, time, swipe and tutorial objects in turn; the canvas
 * manager leads it to the store, the pet shop, the end-of-run panel and the shared interface
 * elements. Sources are checked for null one by one, so a part that does not exist yet keeps the
 * defaults from the header while the rest is still filled. The read helpers each fill one part of
 * the result through a reference to it.
 */
#include "content/StateView.h"

#include "content/DogRigContent.h"
#include "cyberbox/CyberBoxCanvasController.h"
#include "cyberbox/CyberBoxController.h"
#include "devices/CustomDog.h"
#include "devices/PetShopController.h"
#include "devices/ToolBuyPanelController.h"
#include "devices/UpgradeStoreController.h"
#include "dog/DogController.h"
#include "dog/SwipeController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "game/TimeManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreCanvasController.h"
#include "progress/ScoreManager.h"
#include "run/BombController.h"
#include "run/CatsManager.h"
#include "run/FallCarController.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"
#include "tutorial/TutorialManager.h"

namespace lh {

namespace {

// A button's caption is the label on its own object or the first one below it.
const Text* captionOf(const GameObject& obj) {
    if (const Text* t = obj.getComponent<Text>()) return t;
    return obj.getComponentInChildren<Text>(true);
}

// Appends exactly one entry per call, even for a null object, so a name's place in the list does
// not depend on which objects exist. hasText and hasInteractable keep "no label" apart from "empty
// label" and "no control" apart from "greyed control".
void addElement(std::vector<StateView::Element>& out, const char* name, GameObject* obj) {
    StateView::Element e;
    e.name = name;
    if (!obj) {
        out.push_back(std::move(e));
        return;
    }
    e.active = obj->activeInHierarchy();
    if (const Text* t = captionOf(*obj)) {
        e.hasText = true;
        e.text = t->text();
    }
    // Looked up on the object itself only, unlike the caption: a button inside a panel does not
    // make the panel interactable.
    if (const Selectable* sel = obj->getComponent<Selectable>()) {
        e.hasInteractable = true;
        e.interactable = sel->interactable();
    }
    out.push_back(std::move(e));
}

GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

// The strings are the names the dump carries and need not equal the member names, as "backBtn" for
// backButton shows. The order of the calls is the order of the entries in StateView::ui.
void readUi(const CanvasManager& cm, std::vector<StateView::Element>& ui) {
    addElement(ui, "graffitiCanvasObject", cm.graffitiCanvasObject);
    addElement(ui, "bestScoreValue", objectOf(cm.bestScoreValue));
    addElement(ui, "coinsValue", objectOf(cm.coinsValue));
    addElement(ui, "diamondsValue", objectOf(cm.diamondsValue));
    addElement(ui, "curScoreValue", objectOf(cm.curScoreValue));
    addElement(ui, "curCoinsValue", objectOf(cm.curCoinsValue));
    addElement(ui, "coinsIcon", cm.coinsIcon);
    addElement(ui, "diamondsIcon", cm.diamondsIcon);
    addElement(ui, "curCoinsIcon", cm.curCoinsIcon);
    addElement(ui, "curScoreIcon", cm.curScoreIcon);
    addElement(ui, "backBtn", cm.backButton);
    addElement(ui, "slowMoBtn", objectOf(cm.slowMoButton));
    addElement(ui, "gameSliders", cm.gameSliders);
    addElement(ui, "playButton", objectOf(cm.playButton));
    addElement(ui, "settingsButton", cm.settingsButton);
    addElement(ui, "cyberboxCanvasObject", cm.cyberBoxCanvasObject);
    addElement(ui, "pausePanel", cm.pausePanel);
    addElement(ui, "pauseBtn", objectOf(cm.pauseButton));
    addElement(ui, "countdownCanvas", cm.countdownCanvas);
    addElement(ui, "homeBtn", cm.homeButton);
    addElement(ui, "returnBtn", cm.returnButton);
    addElement(ui, "settingsCanvas", cm.settingsCanvasObject);
    addElement(ui, "scoreCanvas", cm.scoreCanvasObject);
    addElement(ui, "startMenuCanvasObject", cm.startMenuCanvasObject);
    addElement(ui, "bestScoreValueAnim", objectOf(cm.bestScoreValueAnim));
    addElement(ui, "bestScoreValueText", cm.bestScoreValueText);
    addElement(ui, "bestScoreValueImg", cm.bestScoreValueImage);
    addElement(ui, "dogNamePanelText", objectOf(cm.dogNamePanelText));
}

bool isShown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
bool interactable(const Selectable* s) { return s && s->interactable(); }

void readStore(const CanvasManager& cm, StateView::Store& out) {
    if (const UpgradeStoreController* st = cm.upgradeStoreController) {
        out.slot = PlayerSettings::deviceName(st->slot());
        out.device = st->previewIndex();
        out.owned = st->previewOwned();
        out.locked = st->previewLocked();
        // An empty slot has device -1 and is never buyable. Device 2, neither owned nor locked, is
        // buyable; the same device while locked is not.
        out.buyable = out.device >= 0 && !out.owned && !out.locked;
        // The price is asked of the dog for the slot, so it stays 0 while there is no game manager
        // or no custom dog.
        if (const GameManager* gm = GameManager::instance())
            if (const CustomDog* dog = gm->customDog()) out.price = dog->price(st->slot());
        out.buyButton = isShown(st->buyButton);
        out.lockPanel = isShown(st->lockPanel);
        // The tool cards are asked first, so "cards" wins if both groups show. With the lock panel
        // hidden the view stays "none".
        if (out.lockPanel)
            out.lockView = isShown(st->toolCards) ? "cards" : (isShown(st->coinsCards) ? "coins" : "none");
    }
    // The three button flags are read whether or not the panel is open, so they have to be read
    // together with toolPanel.
    if (const ToolBuyPanelController* tp = cm.toolBuyPanel) {
        out.toolPanel = tp->gameObject().activeInHierarchy();
        out.pliersButton = interactable(tp->pliersButton);
        out.screwButton = interactable(tp->screwButton);
        out.wrenchButton = interactable(tp->wrenchButton);
    }
}

void readPetShop(const CanvasManager& cm, StateView::PetShop& out) {
    const PetShopController* ps = cm.petShopController;
    if (!ps) return;
    if (const auto dog = ps->shownDog()) out.dog = PlayerSettings::dogName(*dog);
    out.price = ps->price();
    out.currency = PlayerSettings::moneyTypeName(ps->currency());
    out.owned = ps->owned();
    out.buyable = !out.owned && ps->affordable();
    out.lock = isShown(ps->lockIcon);
}

// The canvas manager comes as a pointer because the box hangs on the game manager: with cm null
// the box, its count and its offer are still reported, but no card and no countdown.
void readCyberBox(const GameManager& gm, const CanvasManager* cm, StateView::CyberBox& out) {
    const CyberBoxController* box = gm.cyberBox;
    if (!box) return;
    out.present = true;
    out.shown = box->gameObject().activeInHierarchy();
    out.count = box->count;
    out.opening = box->isOpening();
    const auto shown = [](const Component* c) { return c && c->gameObject().activeInHierarchy(); };
    // A card is on show from its deal until its claim; its picture stays up while it leaves.
    out.cardShown = box->cardOnShow() && cm && shown(cm->cyberBoxCardImage);
    // Card details are copied only while the card shows, so a type or value left in the box after
    // a claim does not reach the output.
    if (out.cardShown) {
        out.cardType = CyberBoxController::typeName(box->type);
        out.cardAmount = box->value;
        if (const Text* t = cm->cyberBoxCardValue) {
            out.cardText = t->text();
            out.cardFontSize = t->fontSize;
        }
    }
    // One visible button is enough for an offer. The two flags below do not look at visibility, so
    // they can be true while offerShown is false.
    out.offerShown = shown(box->openButton) || shown(box->backButton);
    out.videoInteractable = box->openButton && box->openButton->interactable();
    out.coinsInteractable = box->backButton && box->backButton->interactable();
    // The label is read even while the countdown canvas is hidden, so countdown can hold text with
    // countdownShown false.
    if (cm && cm->countdownCanvas) {
        out.countdownShown = cm->countdownCanvas->activeInHierarchy();
        if (const Text* t = cm->countdownCanvas->getComponentInChildren<Text>(true)) out.countdown = t->text();
    }
}

}  // namespace

StateView StateView::read(Engine& engine) {
    StateView v;
    GameManager* gm = GameManager::instance();
    // hasGame stays false and nothing else is read, not even parts that do not need the game
    // manager, such as the physics step.
    if (!gm) return v;
    v.hasGame = true;
    v.state = GameManager::stateName(gm->state);
    if (ScoreManager* sm = ScoreManager::instance) {
        v.score = sm->curScore;
        v.runCoins = sm->curCoins;
    }
    if (const RoadGenerator* road = RoadGenerator::instance()) {
        v.roadSpeed = road->speed;
        v.world.steps = road->steps;
        // Entries whose object is gone are skipped, so the list can be shorter than the
        // generator's; the order is the generator's own.
        for (const auto& r : road->roads)
            if (const GameObject* o = r.obj.get()) v.world.segments.push_back({o->name(), o->transform().position().z});
    }
    if (const WallGenerator* walls = WallGenerator::instance()) {
        for (const auto& w : walls->walls)
            if (const GameObject* o = w.get()) v.world.sets.push_back({o->name(), o->transform().position().z});
        if (const GameObject* car = walls->fallCarObj.get(); car && car->activeInHierarchy()) {
            v.world.fallCar = true;
            // A side of 1 gives x = 9, -1 gives -9 and 0 gives 0. Without the component x stays 0
            // while fallCar is still true.
            if (const auto* fc = car->getComponent<FallCarController>()) v.world.fallCarX = 9.0f * static_cast<float>(fc->side);
        }
    }
    if (const CatsManager* cats = CatsManager::instance.get()) {
        v.world.catsMode = cats->catsMode;
        for (const auto& b : cats->bombs) {
            const GameObject* o = b.get();
            // A bomb whose removal has been asked for can still sit in the list; it is left out
            // here.
            if (!o || o->destroyRequested()) continue;
            const BombController* bc = o->getComponent<BombController>();
            const Vec3 p = o->transform().position();
            v.world.bombs.push_back({p.x, p.z, bc && bc->isDown});
        }
    }

    v.dog.name = gm->dogName();
    if (Transform* body = gm->dogBody()) {
        // Where the player sees the dog: the middle of its model (on its lane during a run).
        const GameObject* centre = gm->dog ? gm->dog->gameObject().findDescendant(DogRigContent::kModelCentre) : nullptr;
        // Falls back to the body's own position when there is no dog controller or no model centre
        // below it, so a body is enough to give a position.
        const Vec3 p = centre ? centre->transform().position() : body->position();
        v.dog.x = p.x;
        v.dog.y = p.y;
        v.dog.z = p.z;
    }
    if (const DogController* dog = gm->dog) {
        v.dog.lane = DogController::trackPosName(dog->trackPos);
        v.dog.targetX = dog->desiredPosition.x;
        v.dog.fire = dog->availableFireCount;
        v.dog.armor = dog->availableArmorCount;
        v.dog.slowMo = dog->availableSlowMoCount;
        v.dog.shield = static_cast<bool>(dog->shieldController);
    }
    // Without a time manager the state stays "normal"; the step comes from the engine and is
    // filled either way.
    if (const TimeManager* tm = TimeManager::instance()) v.timeControl.state = tm->stateName();
    v.timeControl.fixedStep = engine.time().fixedDeltaTime();
    if (const SwipeController* sc = SwipeController::instance()) {
        v.swipeEnabled = sc->enabled();
        // Filled by position: the order has to match the members of SwipeSwitches (left, right,
        // up, down, tap). All five are bool, so a swap would compile unnoticed.
        v.swipeSwitches = {sc->swipeLeftEnabled, sc->swipeRightEnabled, sc->swipeUpEnabled, sc->swipeDownEnabled,
                           sc->clickEnabled};
    }
    if (const TutorialManager* t = TutorialManager::instance()) {
        StateView::Tutorial& out = v.tutorial;
        out.present = true;
        out.hint = t->openHint();
        out.movementPart = t->movementPart;
        out.movementStep = t->movementStepOpen();
        out.crossroadLesson = t->isCrossroadMovement;
        out.shootLesson = t->shootLessonOpen();
        out.buyLesson = t->isBuyTutorial;
        out.movementComplete = t->tutorialMovementIsComplete;
        out.crossroadComplete = t->crossroadMovementIsComplete;
        for (const InfoWindowStruct& a : t->achievements) out.achievements.push_back(a.text);
        for (TutorialManager::Achievement a : t->unpaidAchievements())
            out.unpaid.push_back(TutorialManager::achievementName(a));
    }

    // A window is recognised by its object name and its component together, so renaming the object
    // would drop it from the dump. The list keeps the order of the scene's objects and skips
    // windows already being destroyed.
    for (GameObject* obj : engine.scene().objects()) {
        if (!obj || !obj->activeInHierarchy() || obj->destroyRequested() || obj->name() != "InfoWindow") continue;
        const InfoWindow* w = obj->getComponent<InfoWindow>();
        if (!w) continue;
        Window win;
        win.title = w->content.title;
        win.text = w->content.text;
        if (w->content.type == InfoWindowStruct::Type::TwoButtons) {
            win.buttons = {w->content.greenButtonCaption, w->content.redButtonCaption};
        } else {
            win.buttons = {w->content.okButtonCaption};
        }
        v.windows.push_back(std::move(win));
    }

    // Called outside the canvas check because it accepts a null canvas manager; moved inside, the
    // box would go unreported when there is no canvas.
    readCyberBox(*gm, CanvasManager::instance(), v.cyberBox);
    if (CanvasManager* cm = CanvasManager::instance()) {
        readUi(*cm, v.ui);
        readStore(*cm, v.store);
        readPetShop(*cm, v.petShop);
        if (const ScoreCanvasController* panel = cm->scoreCanvas) {
            v.panel.shown = panel->gameObject().activeInHierarchy();
            if (panel->score) v.panel.score = panel->score->text();
            if (panel->coins) v.panel.coins = panel->coins->text();
            const auto offered = [](const GameObject* b) { return b && b->activeInHierarchy(); };
            // If both buttons were up, "double" would win; with neither, video stays "none".
            if (offered(panel->rewardedButton))
                v.panel.video = "double";
            else if (offered(panel->rewardedButtonToContinue))
                v.panel.video = "continue";
            v.panel.collected = panel->collected();
            // The panel's own buttons, with whether each can act yet.
            addElement(v.ui, "collectBtn", panel->collectButton);
            // The panel's three entries follow those of readUi and exist only with a score canvas,
            // so unlike those their names can be missing from the list.
            addElement(v.ui, "rewardedBtn", panel->rewardedButton);
            addElement(v.ui, "rewardedBtnToContinue", panel->rewardedButtonToContinue);
        }
    }
    return v;
}

}  // namespace lh
