// The nine custom analytics events, one operation each, named as the event it sends. Holds no
// state. Lifecycle: awake() registers the instance (Singleton).
#pragma once

#include <string>
#include <string_view>

#include "platform/Singleton.h"

namespace lh {

class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    void payCoinsToOpenCyberBox();
    void showAdsToContinueRun();
    void showAdsToOpenCyberBox();
    void showAdsToX2();
    void showAdsToAchievements();
    void newRecord(int value);
    void gameOver(const std::string& dogName, int coins, int steps, int helmet, int roboLeg, int allCoins,
                  int allDiamonds);
    void buyDevice(const std::string& dogName, const std::string& deviceType, int deviceIndex, int runCount);
    void buyDog(const std::string& dogName, int runCount);

private:
    void analyticsEvent(std::string_view eventName);
    void analyticsEvent(std::string_view eventName, std::string_view dataName, int dataValue);
};

}  // namespace lh
