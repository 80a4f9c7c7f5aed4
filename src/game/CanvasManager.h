// The registry of the shared interface: every label, icon, button, slider, panel and template
// that more than one component touches; nobody else searches the scene for them. Its own
// behaviour: the tool bars on the first frame (start()), the pause panel, the best-score board
// and its new-record presentation.
#pragma once

#include "platform/Singleton.h"

namespace lh {

class Button;
class GameObject;
class Image;
class ObjectTemplate;
class PetShopController;
class ProgressBarCircle;
class ScoreCanvasController;
class SettingsCanvasController;
class Slider;
class Text;
class ToolBuyPanelController;
class Transform;
class UpgradeStoreController;

class CanvasManager : public Singleton<CanvasManager> {
public:
    GameObject* canvas = nullptr;  // parent of info windows and flying coin icons
    GameObject* graffitiCanvasObject = nullptr;
    Text* bestScoreValue = nullptr;
    Text* coinsValue = nullptr;
    Text* diamondsValue = nullptr;
    Text* curScoreValue = nullptr;
    Text* curCoinsValue = nullptr;
    GameObject* coinsIcon = nullptr;  // target of coin flights
    GameObject* diamondsIcon = nullptr;
    GameObject* curCoinsIcon = nullptr;
    GameObject* curScoreIcon = nullptr;
    GameObject* backButton = nullptr;
    Button* slowMoButton = nullptr;
    Slider* fireGameSlider = nullptr;
    Slider* armorGameSlider = nullptr;
    Slider* slowMoGameSlider = nullptr;
    GameObject* gameSliders = nullptr;
    Button* playButton = nullptr;
    GameObject* settingsButton = nullptr;  // the settings control of the main menu; lessons hide it
    GameObject* prevDeviceArrow = nullptr;
    GameObject* nextDeviceArrow = nullptr;
    GameObject* upgradeStoreBackButton = nullptr;
    GameObject* upgradeStoreHeadButton = nullptr;
    GameObject* upgradeStoreLegButton = nullptr;
    GameObject* cyberBoxCanvasObject = nullptr;
    Image* cyberBoxCardImage = nullptr;
    Text* cyberBoxCardValue = nullptr;
    ProgressBarCircle* pliersProgressBar = nullptr;
    ProgressBarCircle* screwProgressBar = nullptr;
    ProgressBarCircle* wrenchProgressBar = nullptr;
    Text* pliersValueBuyPanel = nullptr;
    Text* screwValueBuyPanel = nullptr;
    Text* wrenchValueBuyPanel = nullptr;
    const ObjectTemplate* coinIconPrefab = nullptr;
    Transform* claimButtonAnchor = nullptr;  // where claimed coins start flying
    GameObject* pausePanel = nullptr;
    Button* pauseButton = nullptr;
    ToolBuyPanelController* toolBuyPanel = nullptr;
    GameObject* countdownCanvas = nullptr;
    UpgradeStoreController* upgradeStoreController = nullptr;
    GameObject* homeButton = nullptr;
    GameObject* returnButton = nullptr;
    SettingsCanvasController* settingsCanvasController = nullptr;
    ScoreCanvasController* scoreCanvas = nullptr;
    PetShopController* petShopController = nullptr;
    const ObjectTemplate* infoWindowPrefab = nullptr;
    GameObject* startMenuCanvasObject = nullptr;  // the start-menu board in the world
    Text* bestScoreValueAnim = nullptr;           // the copy of the best score that drops onto the board
    GameObject* bestScoreValueText = nullptr;
    GameObject* bestScoreValueImage = nullptr;
    Text* dogNamePanelText = nullptr;

    // The objects of the settings screen and the end-of-run panel, which the flow shows and
    // hides as a whole (their controllers may sit on a child).
    GameObject* settingsCanvasObject = nullptr;
    GameObject* scoreCanvasObject = nullptr;

    void showPausePanel();
    void showBestScorePanel();
    void animNewRecord();

protected:
    void start() override;

private:
    void finishNewRecord();
};

}  // namespace lh
