/*
 * Passes game events to the engine's analytics service. Events without data and those with a
 * single number go through the two analyticsEvent overloads, while those with more data build
 * their own parameter list and call customEvent directly. The methods share no state and need no
 * order among themselves, and none of them reports to its caller whether the event was sent.
 */
#include "services/AnalyticsManager.h"

#include "platform/Analytics.h"
#include "platform/Engine.h"

namespace lh {

// Each event keeps the name the dashboards already know, written here once and only here, whatever
// the method that sends it is called ("ShowAdsToContonueRun" is spelt so on purpose).

void AnalyticsManager::payCoinsToOpenCyberBox() {
    analyticsEvent("PayCoinsToOpenCyberBox");
}
void AnalyticsManager::showAdsToContinueRun() {
    analyticsEvent("ShowAdsToContonueRun");
}
void AnalyticsManager::showAdsToOpenCyberBox() {
    analyticsEvent("ShowAdsToOpenCyberBox");
}
void AnalyticsManager::showAdsToX2() {
    analyticsEvent("ShowAdsToX2");
}
void AnalyticsManager::showAdsToAchievements() {
    analyticsEvent("ShowAdsToAchivments");
}

void AnalyticsManager::newRecord(int value) {
    analyticsEvent("NewRecord", "RecordValue", value);
}

// The parameter keys go out exactly as written here, \"AllDiamons\" included, so changing one
// would split its data between two keys. The reserve matches the seven entries and should grow
// with them.
void AnalyticsManager::gameOver(const std::string& dogName, int coins, int steps, int helmet, int roboLeg,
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
    engine().analytics().customEvent("GameOver", std::move(p));
}

// The dog's name goes under \"DogName\" here and in buyDog but under \"Dog\" in gameOver, so a
// comparison across these events has to use both keys.
void AnalyticsManager::buyDevice(const std::string& dogName, const std::string& deviceType, int deviceIndex,
                                 int runCount) {
    std::vector<AnalyticsService::Param> p;
    p.reserve(4);
    p.emplace_back("DogName", dogName);
    p.emplace_back("DeviceType", deviceType);
    p.emplace_back("DeviceIndex", deviceIndex);
    p.emplace_back("RunCount", runCount);
    engine().analytics().customEvent("BuyDevice", std::move(p));
}

void AnalyticsManager::buyDog(const std::string& dogName, int runCount) {
    std::vector<AnalyticsService::Param> p;
    p.reserve(2);
    p.emplace_back("DogName", dogName);
    p.emplace_back("RunCount", runCount);
    engine().analytics().customEvent("BuyDog", std::move(p));
}

void AnalyticsManager::analyticsEvent(std::string_view eventName) {
    engine().analytics().customEvent(eventName);
}

// The name is copied into a string, so the parameter does not depend on the caller's text staying
// alive.
void AnalyticsManager::analyticsEvent(std::string_view eventName, std::string_view dataName, int dataValue) {
    std::vector<AnalyticsService::Param> p;
    p.emplace_back(std::string(dataName), dataValue);
    engine().analytics().customEvent(eventName, std::move(p));
}

}  // namespace lh
