// The one gateway to rewarded videos: initialises the video service, shows the placement
// "rewardedVideo" and runs the caller's reward only when a video was watched to the end; with
// no video ready it opens the network-error window. Lifecycle: awake() registers the instance
// and the service listener; onDestroy() detaches it.
#pragma once

#include "platform/Ads.h"
#include "platform/Function.h"
#include "platform/Singleton.h"

namespace lh {

struct InfoWindowStruct;

class AdsManager : public Singleton<AdsManager>, public AdsService::Listener {
public:
    using Callback = Function<void()>;

    static constexpr const char* kRewardedVideo = "rewardedVideo";
    // Set before each request; kept after it runs.
    Callback rewardCallback;

    void showRewarded();
    void setCallback(Callback callback) { rewardCallback = std::move(callback); }

    void onFinish(std::string_view placement, AdsService::ShowResult result) override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void openNetworkErrorWindow();
};

}  // namespace lh
