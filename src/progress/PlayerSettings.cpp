/*
 * Turns typed accessors into reads and writes of string keys in the settings store, keeping no
 * copy of the values. At awake, init first repairs what the save already holds and then adds
 * missing defaults, all in one transaction; the accessors rely on this, since they return or cast
 * stored numbers without checking their range. From then on update pumps the store each frame and
 * compares its failure and recovery counts with those already reported. Purchases group their
 * writes in a Transaction on the same store.
 */
#include "progress/PlayerSettings.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"

namespace lh {

namespace {

struct FixedKey {
    const char* key;
    int defaultValue;
};

// These strings are the save format. If one is respelled, even the odd Achivments, the player's
// old value stays under the old key and is no longer read, and init treats the new key as missing.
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
constexpr const char* kTutorialCyberBox = "Tutorial.CyberboxIsComplete";
constexpr const char* kTutorialBuy = "Tutorial.BuyTutorialIsComplete";
constexpr const char* kTutorialShoot = "Tutorial.ShootTutorialIsComplete";
constexpr const char* kFashionista = "Achivments.Fashionista";
constexpr const char* kAchievementsQueue = "Achivments.Queue";
// The opening under way; no first-start default: a missing key reads 0, no opening.
constexpr const char* kBoxCards = "CyberBox.Cards";
constexpr const char* kBoxCardType = "CyberBox.CardType";
constexpr const char* kBoxCardValue = "CyberBox.CardValue";
constexpr const char* kBoxIsTutorial = "CyberBox.IsTutorial";

// The saved order; the one string key (the cyber-box time) has its default computed when written.
constexpr FixedKey kFixedKeys[] = {
    {kBestScore, 0},        {kCoins, 0},       {kDiamonds, 5},         {kPliers, 0},
    {kScrewdriver, 0},      {kWrench, 0},      {kLastCyberBoxTime, 0}, {kSoundOn, 1},
    {kMusicOn, 1},          {kReviewCount, 0}, {kRunCount, 0},         {kStartAppCount, 0},
    {kCurrentDog, 0},       {kDogs, 1},        {kTutorialMovement, 0}, {kTutorialCrossroad, 0},
    {kTutorialCyberBox, 0}, {kTutorialBuy, 0}, {kTutorialShoot, 0},    {kFashionista, 0},
};

// A saved text as a log line may quote it: control bytes shown as '?', cut after 40 bytes.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 40);
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there, count
    // as below 0x20 and turn non-ASCII letters of UTF-8 text into question marks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (text.size() > 40) out += "...";
    return out;
}

}  // namespace

// The names go into deviceKey, so renaming one would cut the player off from the devices saved
// under it. A value outside the enum gives an empty string.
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

// Joins the parts with dots: Custom, Corgi and Helmet give Custom.Corgi.Helmet. The dog comes as
// text and must match dogName exactly, because another spelling names a different key that init
// neither checks nor fills.
std::string PlayerSettings::deviceKey(std::string_view prefix, std::string_view dogId, Device d) {
    std::string key(prefix);
    key += '.';
    key += dogId;
    key += '.';
    key += deviceName(d);
    return key;
}

void PlayerSettings::awake() {
    Singleton<PlayerSettings>::awake();
    init();
}

// Pumping comes first, so the report sees the store's counts as this frame's pump left them.
void PlayerSettings::update() {
    store().pump(engine().time().realtimeSinceStartup());
    reportSaveProblem();
}

std::string PlayerSettings::notSavedText(const std::string& reason) {
    return "Your progress cannot be saved right now (" + reason +
           "). The game keeps it and saves it as soon as it can.";
}

// Both members hold the store's totals as last seen. If the failure total rises from 1 to 3
// between two calls, the player is told once, and later frames stay quiet until it rises again.
void PlayerSettings::reportSaveProblem() {
    SettingsStore& s = store();
    if (s.recoveries() > m_reportedRecoveries) {
        m_reportedRecoveries = s.recoveries();
        // A recovery may already have been followed by a new failure, so it is logged only when
        // nothing is still waiting to be saved.
        if (!s.hasUnsavedChanges()) engine().log().write("Progress saved again");
    }
    if (s.failureEpisodes() <= m_reportedEpisodes) return;
    // A save that could not be written from the start was already printed and logged by the
    // start-up, naming the file; the window is still owed.
    const bool toldAtStart = m_reportedEpisodes == 0 && s.degradedAtOpen();
    // Updated after toldAtStart has used the old value and before the window is requested, so
    // getting no window does not repeat the log line every frame.
    m_reportedEpisodes = s.failureEpisodes();
    if (!toldAtStart) {
        const std::string line =
            "Cannot save: " + s.lastError() + "; progress is kept in memory and saved when possible";
        engine().log().write(line);
        std::fprintf(stderr, "lanehound: %s\n", line.c_str());
    }
    InfoWindow* window = GameManager::newInfoWindow();
    if (!window) return;
    InfoWindowStruct info;
    info.title = kNotSavedTitle;
    info.text = notSavedText(s.lastError());
    info.sprite = engine().resources().sprite("Images/icons", 2);  // the warning sign
    info.type = InfoWindowStruct::Type::OneButton;
    info.okButtonCaption = "OK";
    info.fontSize = 36;
    Weak<InfoWindow> w(window);
    info.redCallback = [w] {
        if (w) w->closeWindow();
    };
    window->show(info);
}

SettingsStore& PlayerSettings::store() const { return engine().settings(); }
int PlayerSettings::getInt(const char* key) const { return store().getInt(key); }
bool PlayerSettings::setInt(const char* key, int v) { return store().setInt(key, v); }

std::optional<std::string> PlayerSettings::inputKeys(const std::string& key) const {
    // Tested first so that the caller can tell a key never saved from one saved as an empty
    // string.
    if (!store().hasKey(key)) return std::nullopt;
    return store().getString(key);
}

void PlayerSettings::setInputKeys(const std::string& key, const std::string& keys) { store().setString(key, keys); }

void PlayerSettings::deleteInputKeys(const std::string& key) { store().deleteKey(key); }

PlayerSettings::Transaction::Transaction() { lh::engine().settings().beginTransaction(); }

PlayerSettings::Transaction::~Transaction() { commit(); }

// m_open pairs each begin with a single commit: after an early commit() the destructor's call does
// nothing. A second call returns false even if the first reached the disk, so keep the first
// answer.
bool PlayerSettings::Transaction::commit() {
    if (!m_open) return false;
    m_open = false;
    return lh::engine().settings().commitTransaction();
}

// Leaves a missing key alone, so init can still give it a default, and a number in range
// untouched. Text is always rewritten as a number, since the accessors read with getInt: "250"
// becomes 250, and unreadable text becomes the caller's fallback. The range then applies to both
// kinds: coins of -5 clamp to 0, a dog index of 7 is replaced by 0, and a mask of 4294967297 keeps
// its low 32 bits, which are 1.
void PlayerSettings::repairInt(const std::string& key, std::int64_t min, std::int64_t max, OutOfRange mode,
                               int unreadable) {
    SettingsStore& s = store();
    if (!s.hasKey(key)) return;
    std::int64_t value = 0;
    std::string problem;
    const bool wasText = s.isString(key);
    if (wasText) {
        // A number kept as text (a hand-edited save) keeps its value; other text cannot be read.
        const std::string text = s.getString(key);
        const std::optional<std::int64_t> parsed = DateTime::parseBinaryText(text);
        value = parsed ? *parsed : unreadable;
        problem = "the text \"" + printable(text) + "\" where a number belongs";
    } else {
        value = s.getInt64(key);
        if (value >= min && value <= max) return;
        problem = std::to_string(value);
    }
    std::int64_t fixed = value;
    // Low32 cuts the value as unsigned and then reads it as signed, so 4294967295 becomes -1, with
    // all 32 mask bits still set.
    if (value < min || value > max) {
        if (mode == OutOfRange::Replace)
            fixed = unreadable;
        else if (mode == OutOfRange::Low32)
            fixed = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
        else
            fixed = value < min ? min : max;
        if (!wasText) problem += ", outside " + std::to_string(min) + " to " + std::to_string(max);
    }
    s.setInt(key, fixed);
    engine().log().write(key + " held " + problem + "; set it to " + std::to_string(fixed));
}

// Repairs run before the defaults and skip missing keys, so on a first start they change nothing
// and the loops below fill the save; with a complete save those loops write nothing. The
// transaction commits when the function returns.
void PlayerSettings::init() {
    SettingsStore& s = store();
    // The first start is one write: a kill half-way through leaves no half-made save.
    Transaction whole;
    constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    // Counters and wallets are never negative; switches and masks take any int.
    for (const char* key : {kBestScore, kCoins, kDiamonds, kPliers, kScrewdriver, kWrench, kReviewCount,
                            kRunCount, kStartAppCount})
        repairInt(key, 0, kIntMax, OutOfRange::Clamp, 0);
    for (const char* key : {kSoundOn, kMusicOn, kTutorialMovement, kTutorialCrossroad, kTutorialCyberBox,
                            kTutorialBuy, kTutorialShoot, kFashionista})
        repairInt(key, kIntMin, kIntMax, OutOfRange::Clamp, 0);
    // Unreadable text falls back to 1, which is bit 0, so the player still owns Bulldog.
    repairInt(kDogs, kIntMin, kIntMax, OutOfRange::Low32, 1);
    // A dog or a worn device outside its list is the one always owned: Bulldog, or none.
    repairInt(kCurrentDog, 0, kDogCount - 1, OutOfRange::Replace, 0);
    for (int i = 0; i < kDogCount; ++i) {
        const char* dog = dogName(static_cast<Dog>(i));
        for (int slot = 0; slot < kDeviceCount; ++slot) {
            // A worn index runs from -1 for none to 31, the highest bit an ownership mask can
            // hold.
            repairInt(deviceKey("Custom", dog, static_cast<Device>(slot)), -1, 31, OutOfRange::Replace, -1);
            repairInt(deviceKey("Shop", dog, static_cast<Device>(slot)), kIntMin, kIntMax, OutOfRange::Low32, 0);
        }
    }
    if (s.hasKey(kLastCyberBoxTime)) lastCyberBoxTime();  // replaces a bad date, with its log line
    // An opening under way holds at most a box's three cards, and a card the box can deal.
    repairInt(kBoxCards, 0, 3, OutOfRange::Clamp, 0);
    repairInt(kBoxCardType, -1, 4, OutOfRange::Replace, -1);
    repairInt(kBoxCardValue, 0, 500, OutOfRange::Clamp, 0);
    repairInt(kBoxIsTutorial, kIntMin, kIntMax, OutOfRange::Clamp, 0);

    for (const FixedKey& k : kFixedKeys) {
        if (s.hasKey(k.key)) continue;
        // Comparing pointers is enough, as the table row was built from this same constant. The
        // row's default of 0 is not used: the current time goes in as text instead.
        if (k.key == kLastCyberBoxTime)
            s.setString(k.key, std::to_string(engine().clock().now().toBinary()));
        else
            s.setInt(k.key, k.defaultValue);
    }
    for (int i = 0; i < kDogCount; ++i) {
        const char* dog = dogName(static_cast<Dog>(i));
        // Only Helmet and RoboLegs get defaults: four dogs, two slots and two prefixes make 16
        // keys. RoboHands is checked above where a save holds it, but a missing key stays missing.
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

// The queue and the box keys need their own deletes because the table init fills from leaves them
// out. The player's control keys are kept.
void PlayerSettings::deleteAll() {
    SettingsStore& s = store();
    Transaction whole;
    for (const FixedKey& k : kFixedKeys) s.deleteKey(k.key);
    s.deleteKey(kAchievementsQueue);
    for (int i = 0; i < kDogCount; ++i) {
        const char* dog = dogName(static_cast<Dog>(i));
        s.deleteKey(deviceKey("Custom", dog, Device::Helmet));
        s.deleteKey(deviceKey("Custom", dog, Device::RoboLegs));
        s.deleteKey(deviceKey("Shop", dog, Device::Helmet));
        s.deleteKey(deviceKey("Shop", dog, Device::RoboLegs));
    }
    for (const char* key : {kBoxCards, kBoxCardType, kBoxCardValue, kBoxIsTutorial}) s.deleteKey(key);
}

// The setters pass the value on without a range check. A negative wallet would stand until init
// clamps it to 0 at the next start, so a caller must compare price and balance first.
int PlayerSettings::bestScore() const { return getInt(kBestScore); }
bool PlayerSettings::setBestScore(int v) { return setInt(kBestScore, v); }
int PlayerSettings::coins() const { return getInt(kCoins); }
bool PlayerSettings::setCoins(int v) { return setInt(kCoins, v); }
int PlayerSettings::diamonds() const { return getInt(kDiamonds); }
bool PlayerSettings::setDiamonds(int v) { return setInt(kDiamonds, v); }
int PlayerSettings::pliers() const { return getInt(kPliers); }
bool PlayerSettings::setPliers(int v) { return setInt(kPliers, v); }
int PlayerSettings::screwdriver() const { return getInt(kScrewdriver); }
bool PlayerSettings::setScrewdriver(int v) { return setInt(kScrewdriver, v); }
int PlayerSettings::wrench() const { return getInt(kWrench); }
bool PlayerSettings::setWrench(int v) { return setInt(kWrench, v); }

// Although const, this may write to the store. A readable text date that is not in the future is
// returned as it is, and anything else is replaced, so the next read normally takes the short way
// out.
std::int64_t PlayerSettings::lastCyberBoxTime() const {
    const DateTime now = engine().clock().now();
    SettingsStore& s = store();
    // Missing only between deleteAll and the next start: read as now, and left missing.
    if (!s.hasKey(kLastCyberBoxTime)) return now.toBinary();
    const bool keptAsNumber = s.isInt(kLastCyberBoxTime);
    const std::string text =
        keptAsNumber ? std::to_string(s.getInt64(kLastCyberBoxTime)) : s.getString(kLastCyberBoxTime);
    const std::optional<std::int64_t> stored = DateTime::parseBinaryText(text);
    // Now is the replacement unless the only trouble is that the date was kept as a number. The
    // future test comes before that one, so a number lying ahead becomes now instead of being
    // kept.
    std::int64_t replacement = now.toBinary();
    const char* problem = nullptr;
    if (!stored)
        problem = "could not be read as a date";
    else if (DateTime::fromBinary(*stored).toUniversalTime() > now.toUniversalTime())
        problem = "lies after now (the clock was set back)";
    else if (keptAsNumber)
        problem = "was kept as a number", replacement = *stored;
    else
        return *stored;
    // Written back, so that a countdown from it runs and ends rather than restarting at each read.
    s.setString(kLastCyberBoxTime, std::to_string(replacement));
    engine().log().write(std::string(kLastCyberBoxTime) + " \"" + printable(text) + "\" " + problem +
                         "; set it to " + std::to_string(replacement) + " (" +
                         DateTime::fromBinary(replacement).toIsoString() + ")");
    return replacement;
}

// Saved as decimal text, the form lastCyberBoxTime returns without a rewrite. A date after now is
// accepted here, but is replaced if it still lies ahead when read.
bool PlayerSettings::setLastCyberBoxTime(std::int64_t binaryDate) {
    return store().setString(kLastCyberBoxTime, std::to_string(binaryDate));
}

// Any non-zero value counts as on, here and in the tutorial flags, which matches init letting
// every int through.
bool PlayerSettings::soundOn() const { return getInt(kSoundOn) != 0; }
bool PlayerSettings::setSoundOn(int v) { return setInt(kSoundOn, v); }
bool PlayerSettings::musicOn() const { return getInt(kMusicOn) != 0; }
bool PlayerSettings::setMusicOn(int v) { return setInt(kMusicOn, v); }
int PlayerSettings::reviewCount() const { return getInt(kReviewCount); }
bool PlayerSettings::setReviewCount(int v) { return setInt(kReviewCount, v); }
int PlayerSettings::runCount() const { return getInt(kRunCount); }
bool PlayerSettings::setRunCount(int v) { return setInt(kRunCount, v); }
int PlayerSettings::startAppCount() const { return getInt(kStartAppCount); }
bool PlayerSettings::setStartAppCount(int v) { return setInt(kStartAppCount, v); }
// The cast is unchecked and relies on init having kept the saved index within 0 to 3.
PlayerSettings::Dog PlayerSettings::currentDog() const { return static_cast<Dog>(getInt(kCurrentDog)); }
bool PlayerSettings::setCurrentDog(Dog d) { return setInt(kCurrentDog, static_cast<int>(d)); }
int PlayerSettings::dogsMask() const { return getInt(kDogs); }
bool PlayerSettings::setDogsMask(int v) { return setInt(kDogs, v); }

bool PlayerSettings::hasDog(Dog d) const {
    return (static_cast<std::uint32_t>(dogsMask()) & bit(static_cast<int>(d))) != 0;
}

// Adds the dog and makes it current in one commit: a mask of 1 with Corgi becomes 1 | 4 = 5, and
// the current dog 2. No money is taken here; scopes nest, so a caller can pay and buy inside an
// outer Transaction.
bool PlayerSettings::buyDog(Dog d) {
    Transaction purchase;
    setDogsMask(static_cast<int>(static_cast<std::uint32_t>(dogsMask()) | bit(static_cast<int>(d))));
    setCurrentDog(d);
    return purchase.commit();
}

bool PlayerSettings::tutorialMovementIsComplete() const { return getInt(kTutorialMovement) != 0; }
bool PlayerSettings::setTutorialMovementIsComplete(int v) { return setInt(kTutorialMovement, v); }
bool PlayerSettings::crossroadMovementIsComplete() const { return getInt(kTutorialCrossroad) != 0; }
bool PlayerSettings::setCrossroadMovementIsComplete(int v) { return setInt(kTutorialCrossroad, v); }
bool PlayerSettings::cyberBoxTutorialIsComplete() const {
    return getInt(kTutorialCyberBox) != 0;
}
bool PlayerSettings::setCyberBoxTutorialIsComplete(int v) {
    return setInt(kTutorialCyberBox, v);
}
bool PlayerSettings::buyTutorialIsComplete() const { return getInt(kTutorialBuy) != 0; }
bool PlayerSettings::setBuyTutorialIsComplete(int v) { return setInt(kTutorialBuy, v); }
bool PlayerSettings::shootTutorialIsComplete() const { return getInt(kTutorialShoot) != 0; }
bool PlayerSettings::setShootTutorialIsComplete(int v) { return setInt(kTutorialShoot, v); }
// Cards, type and value are separate keys, and each setter is a write of its own. A caller that
// changes several needs a Transaction, or a quit in between could leave a new type with an old
// value.
int PlayerSettings::cyberBoxCards() const { return getInt(kBoxCards); }
bool PlayerSettings::setCyberBoxCards(int v) { return setInt(kBoxCards, v); }
int PlayerSettings::cyberBoxCardType() const { return getInt(kBoxCardType); }
bool PlayerSettings::setCyberBoxCardType(int v) { return setInt(kBoxCardType, v); }
int PlayerSettings::cyberBoxCardValue() const { return getInt(kBoxCardValue); }
bool PlayerSettings::setCyberBoxCardValue(int v) { return setInt(kBoxCardValue, v); }
bool PlayerSettings::cyberBoxIsTutorial() const { return getInt(kBoxIsTutorial) != 0; }
bool PlayerSettings::setCyberBoxIsTutorial(int v) { return setInt(kBoxIsTutorial, v); }

bool PlayerSettings::achievementsFashionista() const {
    return getInt(kFashionista) != 0;
}
bool PlayerSettings::setAchievementsFashionista(int v) {
    return setInt(kFashionista, v);
}
std::string PlayerSettings::achievementsQueue() const {
    return store().getString(kAchievementsQueue);
}
bool PlayerSettings::setAchievementsQueue(std::string_view names) {
    // An empty queue leaves no key behind, as a save that never had one.
    if (names.empty()) return store().deleteKey(kAchievementsQueue);
    return store().setString(kAchievementsQueue, names);
}

int PlayerSettings::device(std::string_view dogId, Device d) const {
    return store().getInt(deviceKey("Custom", dogId, d));
}
bool PlayerSettings::setDevice(std::string_view dogId, Device d, int value) {
    return store().setInt(deviceKey("Custom", dogId, d), value);
}
int PlayerSettings::devicesMask(std::string_view dogId, Device d) const {
    return store().getInt(deviceKey("Shop", dogId, d));
}
bool PlayerSettings::setDevicesMask(std::string_view dogId, Device d, int value) {
    return store().setInt(deviceKey("Shop", dogId, d), value);
}

// The index wraps modulo 32, so -1, the worn value for none, would test bit 31; rule it out before
// asking.
bool PlayerSettings::hasDevice(std::string_view dogId, Device d, int index) const {
    return (static_cast<std::uint32_t>(devicesMask(dogId, d)) & bit(index)) != 0;
}

// With a mask of 2 and index 3, the new mask is 2 | 8 = 10 and the worn index 3. Index 31 sets the
// sign bit, so the stored int is negative; the casts through uint32_t keep the bits, and init
// accepts negative masks.
bool PlayerSettings::buyDevice(std::string_view dogId, Device d, int index) {
    Transaction purchase;
    const std::uint32_t mask = static_cast<std::uint32_t>(devicesMask(dogId, d)) | bit(index);
    setDevicesMask(dogId, d, static_cast<int>(mask));
    setDevice(dogId, d, index);
    return purchase.commit();
}

}  // namespace lh
