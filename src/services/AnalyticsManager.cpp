#include "services/AnalyticsManager.h"

#include "platform/Analytics.h"
#include "platform/Engine.h"

namespace lh {

// Each event is named after the operation that sends it; __func__ keeps the two from drifting
// apart ("ShowAdsToContonueRun" is the name the dashboards already know).

void AnalyticsManager::PayCoinsToOpenCyberBox() { AnalyticsEvent(__func__); }
void AnalyticsManager::ShowAdsToContonueRun() { AnalyticsEvent(__func__); }
void AnalyticsManager::ShowAdsToOpenCyberBox() { AnalyticsEvent(__func__); }
void AnalyticsManager::ShowAdsToX2() { AnalyticsEvent(__func__); }
void AnalyticsManager::ShowAdsToAchivments() { AnalyticsEvent(__func__); }

void AnalyticsManager::NewRecord(int value) { AnalyticsEvent(__func__, "RecordValue", value); }

void AnalyticsManager::GameOver(const std::string& dogName, int coins, int steps, int helmet, int roboLeg,
                                int allCoins, int allDiamonds) {
    std::vector<AnalyticsService::Param> p;
    p.reserve(7);
    p.emplace_back("Dog", dogName);
    p.emplace_back("Coins", coins);
    p.emplace_back("Steps", steps);
    p.emplace_back("Helmet", helmet);
    p.emplace_back("RoboLeg", roboLeg);
    p.emplace_back("AllCoins", allCoins);
    p.emplace_back("AllDiamons", allDiamonds);
    engine().analytics().customEvent(__func__, std::move(p));
}

void AnalyticsManager::BuyDevice(const std::string& dogName, const std::string& deviceType, int deviceIndex,
                                 int runCount) {
    std::vector<AnalyticsService::Param> p;
    p.reserve(4);
    p.emplace_back("DogName", dogName);
    p.emplace_back("DeviceType", deviceType);
    p.emplace_back("DeviceIndex", deviceIndex);
    p.emplace_back("RunCount", runCount);
    engine().analytics().customEvent(__func__, std::move(p));
}

void AnalyticsManager::BuyDog(const std::string& dogName, int runCount) {
    std::vector<AnalyticsService::Param> p;
    p.reserve(2);
    p.emplace_back("DogName", dogName);
    p.emplace_back("RunCount", runCount);
    engine().analytics().customEvent(__func__, std::move(p));
}

void AnalyticsManager::AnalyticsEvent(std::string_view eventName) { engine().analytics().customEvent(eventName); }

void AnalyticsManager::AnalyticsEvent(std::string_view eventName, std::string_view dataName, int dataValue) {
    std::vector<AnalyticsService::Param> p;
    p.emplace_back(std::string(dataName), dataValue);
    engine().analytics().customEvent(eventName, std::move(p));
}

}  // namespace lh
