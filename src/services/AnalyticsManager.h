// The nine custom analytics events, one operation each, named as the event it sends. Holds no
// state. Lifecycle: awake() registers the instance (Singletone).
#pragma once

#include <string>
#include <string_view>

#include "platform/Singletone.h"

namespace lh {

class AnalyticsManager : public Singletone<AnalyticsManager> {
public:
    void PayCoinsToOpenCyberBox();
    void ShowAdsToContonueRun();
    void ShowAdsToOpenCyberBox();
    void ShowAdsToX2();
    void ShowAdsToAchivments();
    void NewRecord(int value);
    void GameOver(const std::string& dogName, int coins, int steps, int helmet, int roboLeg, int allCoins,
                  int allDiamonds);
    void BuyDevice(const std::string& dogName, const std::string& deviceType, int deviceIndex, int runCount);
    void BuyDog(const std::string& dogName, int runCount);

private:
    void AnalyticsEvent(std::string_view eventName);
    void AnalyticsEvent(std::string_view eventName, std::string_view dataName, int dataValue);
};

}  // namespace lh
