#include "content/GameScene.h"

#include <memory>

#include "content/AudioContent.h"
#include "content/ContentDir.h"
#include "content/CanvasContent.h"
#include "content/CyberBoxContent.h"
#include "content/DogContent.h"
#include "content/DogRigContent.h"
#include "content/MenuContent.h"
#include "content/RunContent.h"
#include "content/PanelContent.h"
#include "content/StoreContent.h"
#include "content/TutorialContent.h"
#include "dog/MoveController.h"
#include "dog/SwipeController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InputSettings.h"
#include "game/MenuScreens.h"
#include "game/TimeManager.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"
#include "services/ReviewManager.h"
#include "tutorial/TutorialManager.h"

namespace lh {

namespace {

// The content the scene's copies are made from (templates, controllers). It lives on the last
// object of the scene, so it goes after everything that was copied from it.
struct SceneContent {
    DogContent dogs;
    CanvasContent canvas;
    MenuContent menu;
    RunContent run;
    PanelContent panels;
    StoreContent store;
    TutorialContent lessons;
    CyberBoxContent cyberBox;
};

class SceneContentHolder final : public Component {
public:
    explicit SceneContentHolder(std::unique_ptr<SceneContent> c) : content(std::move(c)) {}
    std::unique_ptr<SceneContent> content;
};

}  // namespace

std::string defaultContentDir() { return findContentDir("").dir.value_or(""); }

bool buildGameScene(Engine& engine, const std::string& dataDir, std::string& error) {
    std::string dir = dataDir;
    if (dir.empty()) {
        ContentSearch found = findContentDir("");
        if (!found.dir) {
            error = found.error();
            return false;
        }
        dir = *found.dir;
    }
    auto content = std::make_unique<SceneContent>();
    // Every data file is read before the first component wakes, so a bad file writes nothing.
    if (!content->dogs.load(dir + "/dogs.json", dir + "/dogs.json", error)) return false;
    if (!content->run.load(dir, error)) return false;

    Scene& s = engine.scene();
    CanvasContent::registerIconSheet(s);
    CyberBoxContent::registerSheets(s);
    s.beginBuild();
    content->run.buildPools(s);  // first of the scene: the pools fill before any start-up code

    // The managers wake in this order; the saved defaults are written first of all.
    GameObject* managers = s.createObject("Managers");
    managers->addComponent<PlayerSettings>();
    managers->addComponent<AnalyticsManager>();
    managers->addComponent<ScoreManager>();
    managers->addComponent<ReviewManager>();
    managers->addComponent<AdsManager>();
    auto* audio = managers->addComponent<AudioManager>();
    managers->addComponent<TimeManager>();
    // The recogniser before its listener, which subscribes when it wakes.
    managers->addComponent<SwipeController>();
    managers->addComponent<MoveController>();
    managers->addComponent<InputSettings>();  // after the save: it reads the player's keys
    // Before the game manager, whose first arrival in the menu shows the achievements that the
    // lessons load at their start.
    auto* lessons = managers->addComponent<TutorialManager>();
    GameObject* sounds = s.createObject("Audio", managers);
    buildAudioContent(s, *sounds, *audio);

    GameObject* canvasObj = s.createObject("CanvasManager");
    auto* canvasManager = canvasObj->addComponent<CanvasManager>();
    auto* screens = canvasObj->addComponent<MenuScreens>();
    content->canvas.build(s, *canvasManager, *screens);
    content->lessons.build(s, *lessons);

    GameObject* gameObj = s.createObject("GameManager");
    auto* game = gameObj->addComponent<GameManager>();
    content->menu.build(s, *canvasManager, *game);
    content->panels.build(s, *canvasManager, *game);
    content->store.build(s, *canvasManager, *game, *screens);
    content->run.buildWorld(s);
    content->cyberBox.build(s, *canvasManager, *game);  // stands on the menu street

    content->dogs.buildTemplates();
    // What the dog spawns during a run (shots, its shield, dust): ready before the run.
    s.prewarm(DogRigContent::laserTemplate(), 8);
    s.prewarm(DogRigContent::shieldTemplate(), 2);
    s.prewarm(DogRigContent::dustTemplate(), 4);
    for (int d = 0; d < PlayerSettings::kDogCount; ++d)
        game->dogPrefabs.push_back(&content->dogs.dogTemplate(static_cast<PlayerSettings::Dog>(d)));

    GameObject* holder = s.createObject("SceneContent");
    holder->addComponent<SceneContentHolder>(std::move(content));
    s.endBuild();
    return true;
}

}  // namespace lh
