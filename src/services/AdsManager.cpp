/*
 * Asks the video service for a rewarded video and hands the outcome to the callback stored
 * beforehand. The result arrives through onFinish, since awake registers this object as the
 * listener, and not as a return value of showRewarded. When no video is ready, a window opens and
 * the reward does not run.
 */
#include "services/AdsManager.h"

#include "game/CanvasManager.h"
#include "game/InfoWindow.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "progress/PlayerSettings.h"

namespace lh {

void AdsManager::awake() {
    Singleton<AdsManager>::awake();
    AdsService& ads = engine().ads();
    if (!ads.isSupported()) return;  // later requests find no video and show the error window
    // Without a PlayerSettings instance at this point the service starts with test mode off.
    PlayerSettings* ps = PlayerSettings::instance();
    ads.initialize(engine().app().adsGameId(), ps && ps->testMode);
    ads.setListener(this);
}

void AdsManager::onDestroy() {
    // The service must not call a listener that is gone.
    engine().ads().setListener(nullptr);
}

void AdsManager::showRewarded() {
    AdsService& ads = engine().ads();
    if (ads.isReady(kRewardedVideo)) {
        ads.show(kRewardedVideo);
        return;
    }
    openNetworkErrorWindow();
}

void AdsManager::openNetworkErrorWindow() {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm || !cm->infoWindowPrefab) return;
    GameObject* obj = scene().instantiate(*cm->infoWindowPrefab);
    if (cm->canvas) obj->transform().setParent(&cm->canvas->transform(), false);
    InfoWindow* window = obj->getComponent<InfoWindow>();
    if (!window) return;
    // The window keeps these callbacks, so they hold it weakly and do nothing if it is already
    // gone.
    Weak<InfoWindow> w(window);
    auto close = [w] {
        if (InfoWindow* iw = w.get()) iw->closeWindow();
    };
    InfoWindowStruct info;
    info.title = "INTERNET ERROR";
    info.text = "Please check your network \nand try again after restart";
    info.redCallback = close;
    info.greenCallback = close;
    info.sprite = engine().resources().sprite("Images/icons", 2);
    info.okButtonCaption = "OK";
    info.type = InfoWindowStruct::Type::OneButton;
    info.rewardedValue = 0;
    info.rewardedType = InfoWindowStruct::RewardedType::None;
    info.fontSize = 36;
    window->show(info);
}

// A video that did not finish, another placement or an empty callback gives no reward. The
// callback stays stored, so a new request must replace it first.
void AdsManager::onFinish(std::string_view placement, AdsService::ShowResult result) {
    if (result == AdsService::ShowResult::Finished && placement == kRewardedVideo && rewardCallback)
        rewardCallback();
}

}  // namespace lh
