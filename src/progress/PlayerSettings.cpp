#include "progress/PlayerSettings.h"

#include <cerrno>
#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace lh {

namespace {

struct FixedKey {
    const char* key;
    int defaultValue;
};

constexpr const char* kBestScore = "Settings.BestScore";
constexpr const char* kCoins = "Settings.Coins";
constexpr const char* kDiamonds = "Settings.Diamonds";
constexpr const char* kPliers = "Settings.Pliers";
constexpr const char* kScrewdriver = "Settings.Screwdriver";
constexpr const char* kWrench = "Settings.Wrench";
constexpr const char* kLastCyberBoxTime = "Settings.LastCyberBoxTime";
constexpr const char* kSoundOn = "Settings.SoundOn";
constexpr const char* kMusicOn = "Settings.MusicOn";
constexpr const char* kReviewCount = "Settings.ReviewCount";
constexpr const char* kRunCount = "Settings.RunCount";
constexpr const char* kStartAppCount = "Settings.StartAppCount";
constexpr const char* kCurrentDog = "Custom.CurrentDog";
constexpr const char* kDogs = "Shop.Dogs";
constexpr const char* kTutorialMovement = "Tutorial.MovementIsComplete";
constexpr const char* kTutorialCrossroad = "Tutorial.CrossroadIsComplete";
constexpr const char* kTutorialCyberbox = "Tutorial.CyberboxIsComplete";
constexpr const char* kTutorialBuy = "Tutorial.BuyTutorialIsComplete";
constexpr const char* kTutorialShoot = "Tutorial.ShootTutorialIsComplete";
constexpr const char* kFashionista = "Achivments.Fashionista";

// The saved order; the one string key (the cyber-box time) has its default computed when written.
constexpr FixedKey kFixedKeys[] = {
    {kBestScore, 0},        {kCoins, 0},         {kDiamonds, 5},         {kPliers, 0},
    {kScrewdriver, 0},      {kWrench, 0},        {kLastCyberBoxTime, 0}, {kSoundOn, 1},
    {kMusicOn, 1},          {kReviewCount, 0},   {kRunCount, 0},         {kStartAppCount, 0},
    {kCurrentDog, 0},       {kDogs, 1},          {kTutorialMovement, 0}, {kTutorialCrossroad, 0},
    {kTutorialCyberbox, 0}, {kTutorialBuy, 0},   {kTutorialShoot, 0},    {kFashionista, 0},
};

}  // namespace

const char* PlayerSettings::dogName(Dog d) {
    switch (d) {
        case Dog::Bulldog: return "Bulldog";
        case Dog::Dachshund: return "Dachshund";
        case Dog::Corgi: return "Corgi";
        case Dog::Huski: return "Huski";
    }
    return "";
}

const char* PlayerSettings::deviceName(Device d) {
    switch (d) {
        case Device::Helmet: return "Helmet";
        case Device::RoboLegs: return "RoboLegs";
        case Device::RoboHands: return "RoboHands";
    }
    return "";
}

const char* PlayerSettings::moneyTypeName(MoneyType m) { return m == MoneyType::Diamonds ? "Diamonds" : "Coins"; }

std::string PlayerSettings::deviceKey(std::string_view prefix, std::string_view dogId, Device d) {
    std::string key(prefix);
    key += '.';
    key += dogId;
    key += '.';
    key += deviceName(d);
    return key;
}

void PlayerSettings::awake() {
    Singletone<PlayerSettings>::awake();
    init();
}

SettingsStore& PlayerSettings::store() const { return engine().settings(); }
int PlayerSettings::getInt(const char* key) const { return store().getInt(key); }
void PlayerSettings::setInt(const char* key, int v) { store().setInt(key, v); }

PlayerSettings::Transaction::Transaction() : m_open(lh::engine().settings().beginTransaction()) {}

PlayerSettings::Transaction::~Transaction() {
    if (m_open) lh::engine().settings().commitTransaction();
}

void PlayerSettings::init() {
    SettingsStore& s = store();
    // The first start is one write: a kill half-way through leaves no half-made save.
    Transaction whole;
    for (const FixedKey& k : kFixedKeys) {
        if (s.hasKey(k.key)) continue;
        if (k.key == kLastCyberBoxTime)
            s.setString(k.key, std::to_string(engine().clock().now().toBinary()));
        else
            s.setInt(k.key, k.defaultValue);
    }
    for (int i = 0; i < kDogCount; ++i) {
        const char* dog = dogName(static_cast<Dog>(i));
        const std::pair<std::string, int> perDog[] = {
            {deviceKey("Custom", dog, Device::Helmet), -1},
            {deviceKey("Custom", dog, Device::RoboLegs), -1},
            {deviceKey("Shop", dog, Device::Helmet), 0},
            {deviceKey("Shop", dog, Device::RoboLegs), 0},
        };
        for (const auto& [key, value] : perDog)
            if (!s.hasKey(key)) s.setInt(key, value);
    }
}

void PlayerSettings::deleteAll() {
    SettingsStore& s = store();
    for (const FixedKey& k : kFixedKeys) s.deleteKey(k.key);
    for (int i = 0; i < kDogCount; ++i) {
        const char* dog = dogName(static_cast<Dog>(i));
        s.deleteKey(deviceKey("Custom", dog, Device::Helmet));
        s.deleteKey(deviceKey("Custom", dog, Device::RoboLegs));
        s.deleteKey(deviceKey("Shop", dog, Device::Helmet));
        s.deleteKey(deviceKey("Shop", dog, Device::RoboLegs));
    }
}

int PlayerSettings::bestScore() const { return getInt(kBestScore); }
void PlayerSettings::setBestScore(int v) { setInt(kBestScore, v); }
int PlayerSettings::coins() const { return getInt(kCoins); }
void PlayerSettings::setCoins(int v) { setInt(kCoins, v); }
int PlayerSettings::diamonds() const { return getInt(kDiamonds); }
void PlayerSettings::setDiamonds(int v) { setInt(kDiamonds, v); }
int PlayerSettings::pliers() const { return getInt(kPliers); }
void PlayerSettings::setPliers(int v) { setInt(kPliers, v); }
int PlayerSettings::screwdriver() const { return getInt(kScrewdriver); }
void PlayerSettings::setScrewdriver(int v) { setInt(kScrewdriver, v); }
int PlayerSettings::wrench() const { return getInt(kWrench); }
void PlayerSettings::setWrench(int v) { setInt(kWrench, v); }

std::int64_t PlayerSettings::lastCyberBoxTime() const {
    // A missing or unreadable value (only possible between deleteAll and the next start) reads
    // as now, so that the readers, which expect a date, see a box opened just now rather than
    // one opened at the start of the calendar.
    const std::string text = store().getString(kLastCyberBoxTime);
    if (!text.empty()) {
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && end && *end == '\0') return static_cast<std::int64_t>(v);
    }
    return engine().clock().now().toBinary();
}

void PlayerSettings::setLastCyberBoxTime(std::int64_t binaryDate) {
    store().setString(kLastCyberBoxTime, std::to_string(binaryDate));
}

bool PlayerSettings::soundOn() const { return getInt(kSoundOn) != 0; }
void PlayerSettings::setSoundOn(int v) { setInt(kSoundOn, v); }
bool PlayerSettings::musicOn() const { return getInt(kMusicOn) != 0; }
void PlayerSettings::setMusicOn(int v) { setInt(kMusicOn, v); }
int PlayerSettings::reviewCount() const { return getInt(kReviewCount); }
void PlayerSettings::setReviewCount(int v) { setInt(kReviewCount, v); }
int PlayerSettings::runCount() const { return getInt(kRunCount); }
void PlayerSettings::setRunCount(int v) { setInt(kRunCount, v); }
int PlayerSettings::startAppCount() const { return getInt(kStartAppCount); }
void PlayerSettings::setStartAppCount(int v) { setInt(kStartAppCount, v); }
PlayerSettings::Dog PlayerSettings::currentDog() const { return static_cast<Dog>(getInt(kCurrentDog)); }
void PlayerSettings::setCurrentDog(Dog d) { setInt(kCurrentDog, static_cast<int>(d)); }
int PlayerSettings::dogsMask() const { return getInt(kDogs); }
void PlayerSettings::setDogsMask(int v) { setInt(kDogs, v); }

bool PlayerSettings::hasDog(Dog d) const {
    return (static_cast<std::uint32_t>(dogsMask()) & bit(static_cast<int>(d))) != 0;
}

void PlayerSettings::buyDog(Dog d) {
    Transaction purchase;
    setDogsMask(static_cast<int>(static_cast<std::uint32_t>(dogsMask()) | bit(static_cast<int>(d))));
    setCurrentDog(d);
}

bool PlayerSettings::tutorialMovementIsComplete() const { return getInt(kTutorialMovement) != 0; }
void PlayerSettings::setTutorialMovementIsComplete(int v) { setInt(kTutorialMovement, v); }
bool PlayerSettings::crossroadMovementIsComplete() const { return getInt(kTutorialCrossroad) != 0; }
void PlayerSettings::setCrossroadMovementIsComplete(int v) { setInt(kTutorialCrossroad, v); }
bool PlayerSettings::cyberboxTutorialIsComplete() const { return getInt(kTutorialCyberbox) != 0; }
void PlayerSettings::setCyberboxTutorialIsComplete(int v) { setInt(kTutorialCyberbox, v); }
bool PlayerSettings::buyTutorialIsComplete() const { return getInt(kTutorialBuy) != 0; }
void PlayerSettings::setBuyTutorialIsComplete(int v) { setInt(kTutorialBuy, v); }
bool PlayerSettings::shootTutorialIsComplete() const { return getInt(kTutorialShoot) != 0; }
void PlayerSettings::setShootTutorialIsComplete(int v) { setInt(kTutorialShoot, v); }
bool PlayerSettings::achivmentsFashionista() const { return getInt(kFashionista) != 0; }
void PlayerSettings::setAchivmentsFashionista(int v) { setInt(kFashionista, v); }

int PlayerSettings::device(std::string_view dogId, Device d) const {
    return store().getInt(deviceKey("Custom", dogId, d));
}
void PlayerSettings::setDevice(std::string_view dogId, Device d, int value) {
    store().setInt(deviceKey("Custom", dogId, d), value);
}
int PlayerSettings::devicesMask(std::string_view dogId, Device d) const {
    return store().getInt(deviceKey("Shop", dogId, d));
}
void PlayerSettings::setDevicesMask(std::string_view dogId, Device d, int value) {
    store().setInt(deviceKey("Shop", dogId, d), value);
}

bool PlayerSettings::hasDevice(std::string_view dogId, Device d, int index) const {
    return (static_cast<std::uint32_t>(devicesMask(dogId, d)) & bit(index)) != 0;
}

void PlayerSettings::buyDevice(std::string_view dogId, Device d, int index) {
    Transaction purchase;
    const std::uint32_t mask = static_cast<std::uint32_t>(devicesMask(dogId, d)) | bit(index);
    setDevicesMask(dogId, d, static_cast<int>(mask));
    setDevice(dogId, d, index);
}

}  // namespace lh
