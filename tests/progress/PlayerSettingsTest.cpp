// Saved player data: first-start defaults, a second start that keeps everything, deleteAll,
// the owned-dog and owned-device masks, and the cyber-box date through the binary form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "progress/PlayerSettings.h"

namespace lh {
namespace {

using Dog = PlayerSettings::Dog;
using Device = PlayerSettings::Device;

const char* const kFixed[] = {
    "Settings.BestScore",           "Settings.Coins",
    "Settings.Diamonds",            "Settings.Pliers",
    "Settings.Screwdriver",         "Settings.Wrench",
    "Settings.LastCyberBoxTime",    "Settings.SoundOn",
    "Settings.MusicOn",             "Settings.ReviewCount",
    "Settings.RunCount",            "Settings.StartAppCount",
    "Custom.CurrentDog",            "Shop.Dogs",
    "Tutorial.MovementIsComplete",  "Tutorial.CrossroadIsComplete",
    "Tutorial.CyberboxIsComplete",  "Tutorial.BuyTutorialIsComplete",
    "Tutorial.ShootTutorialIsComplete", "Achivments.Fashionista",
};

struct PlayerSettingsTest : ::testing::Test {
    Engine eng;
    SettingsStore& store() { return eng.settings(); }
    PlayerSettings* start() {
        GameObject* obj = eng.scene().createObject("PlayerSettings");
        return obj->addComponent<PlayerSettings>();
    }
};

TEST_F(PlayerSettingsTest, FirstStartWritesEveryDefault) {
    const DateTime now = *DateTime::fromParts(2026, 3, 14, 15, 9, 26, 0, DateTime::Kind::Local);
    eng.clock().pin(now);
    PlayerSettings* ps = start();
    ASSERT_EQ(PlayerSettings::instance(), ps);

    EXPECT_EQ(store().keys().size(), 36u);
    for (const char* k : kFixed) EXPECT_TRUE(store().hasKey(k)) << k;
    const std::pair<const char*, int> ints[] = {
        {"Settings.BestScore", 0}, {"Settings.Coins", 0},       {"Settings.Diamonds", 5},
        {"Settings.Pliers", 0},    {"Settings.Screwdriver", 0}, {"Settings.Wrench", 0},
        {"Settings.SoundOn", 1},   {"Settings.MusicOn", 1},     {"Settings.ReviewCount", 0},
        {"Settings.RunCount", 0},  {"Settings.StartAppCount", 0}, {"Custom.CurrentDog", 0},
        {"Shop.Dogs", 1},          {"Achivments.Fashionista", 0}, {"Tutorial.MovementIsComplete", 0},
    };
    for (auto [k, v] : ints) EXPECT_EQ(store().getInt(k), v) << k;
    for (const char* dog : {"Bulldog", "Dachshund", "Corgi", "Huski"}) {
        const std::string d(dog);
        EXPECT_EQ(store().getInt("Custom." + d + ".Helmet"), -1) << d;
        EXPECT_EQ(store().getInt("Custom." + d + ".RoboLegs"), -1) << d;
        EXPECT_TRUE(store().hasKey("Shop." + d + ".Helmet")) << d;
        EXPECT_EQ(store().getInt("Shop." + d + ".RoboLegs"), 0) << d;
        EXPECT_FALSE(store().hasKey("Custom." + d + ".RoboHands")) << d;
    }
    // The first start counts as a cyber-box opening, now, in the binary local form.
    const std::string stamp = store().getString("Settings.LastCyberBoxTime");
    EXPECT_EQ(stamp, std::to_string(eng.clock().now().toBinary()));
    EXPECT_EQ(stamp.front(), '-');
    EXPECT_TRUE(ps->soundOn());
    EXPECT_TRUE(ps->hasDog(Dog::Bulldog));
    EXPECT_FALSE(ps->hasDog(Dog::Huski));
}

TEST_F(PlayerSettingsTest, SecondStartChangesNothing) {
    PlayerSettings* ps = start();
    ps->setCoins(1234);
    ps->setDiamonds(0);
    ps->setSoundOn(0);
    ps->setDevice("Corgi", Device::Helmet, 2);
    ps->setLastCyberBoxTime(-42);
    const auto before = store().entries();

    eng.clock().advanceSeconds(3600);
    start();
    const auto after = store().entries();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
        EXPECT_EQ(after[i].stringValue, before[i].stringValue) << after[i].key;
    }
    EXPECT_EQ(ps->lastCyberBoxTime(), -42);
}

TEST_F(PlayerSettingsTest, DeleteAllRemovesTheSavedKeysOnly) {
    PlayerSettings* ps = start();
    ps->buyDevice("Huski", Device::RoboHands, 1);  // the hands slot is not part of the reset
    ps->deleteAll();
    const auto keys = store().keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], "Custom.Huski.RoboHands");
    EXPECT_EQ(keys[1], "Shop.Huski.RoboHands");
    EXPECT_EQ(ps->diamonds(), 0);
    EXPECT_EQ(ps->dogsMask(), 0);
    EXPECT_EQ(ps->device("Bulldog", Device::Helmet), 0);
    EXPECT_FALSE(ps->musicOn());

    start();  // the next start brings the defaults back
    EXPECT_EQ(ps->diamonds(), 5);
    EXPECT_EQ(store().keys().size(), 38u);
}

TEST_F(PlayerSettingsTest, MasksAndPurchases) {
    PlayerSettings* ps = start();
    ps->buyDog(Dog::Corgi);
    EXPECT_EQ(ps->dogsMask(), 5);
    EXPECT_EQ(ps->currentDog(), Dog::Corgi);
    EXPECT_TRUE(ps->hasDog(Dog::Corgi));
    EXPECT_FALSE(ps->hasDog(Dog::Dachshund));

    ps->setDevicesMask("Dachshund", Device::RoboLegs, 1);
    ps->buyDevice("Dachshund", Device::RoboLegs, 3);
    EXPECT_EQ(ps->devicesMask("Dachshund", Device::RoboLegs), 9);
    EXPECT_EQ(ps->device("Dachshund", Device::RoboLegs), 3);
    EXPECT_TRUE(ps->hasDevice("Dachshund", Device::RoboLegs, 3));
    EXPECT_FALSE(ps->hasDevice("Dachshund", Device::RoboLegs, 2));
    EXPECT_TRUE(ps->hasDevice("Dachshund", Device::RoboLegs, 0));
    // Other dogs and slots are untouched.
    EXPECT_EQ(ps->devicesMask("Dachshund", Device::Helmet), 0);
    EXPECT_EQ(ps->devicesMask("Corgi", Device::RoboLegs), 0);

    // Shift counts wrap at 32, as the saved format always has; bit 31 makes the mask negative.
    ps->setDevicesMask("Huski", Device::Helmet, 0);
    ps->buyDevice("Huski", Device::Helmet, 31);
    EXPECT_LT(ps->devicesMask("Huski", Device::Helmet), 0);
    EXPECT_TRUE(ps->hasDevice("Huski", Device::Helmet, 31));
    EXPECT_TRUE(ps->hasDevice("Huski", Device::Helmet, 63));
    EXPECT_FALSE(ps->hasDevice("Huski", Device::Helmet, 32));
}

TEST_F(PlayerSettingsTest, BooleansAreAnyNonZeroValue) {
    PlayerSettings* ps = start();
    ps->setSoundOn(7);
    EXPECT_TRUE(ps->soundOn());
    EXPECT_EQ(store().getInt("Settings.SoundOn"), 7);  // stored as given
    ps->setTutorialMovementIsComplete(-1);
    EXPECT_TRUE(ps->tutorialMovementIsComplete());
    ps->setAchievementsFashionista(0);
    EXPECT_FALSE(ps->achievementsFashionista());
}

TEST_F(PlayerSettingsTest, CyberBoxDateRoundTrip) {
    eng.clock().pin(*DateTime::fromParts(2027, 1, 1, 0, 0, 0, 0, DateTime::Kind::Local));
    PlayerSettings* ps = start();
    const DateTime opened = *DateTime::fromParts(2026, 7, 1, 9, 30, 15, 250, DateTime::Kind::Local);
    ps->setLastCyberBoxTime(opened.toBinary());
    const std::string stored = store().getString("Settings.LastCyberBoxTime");
    EXPECT_EQ(stored.front(), '-');
    const DateTime back = DateTime::fromBinary(ps->lastCyberBoxTime());
    EXPECT_EQ(back.kind(), DateTime::Kind::Local);
    EXPECT_EQ(back.ticks(), opened.ticks());
    EXPECT_EQ(back.toUniversalTime().ticks(), opened.toUniversalTime().ticks());
}

// Sets the process time zone for one scope.
struct ZoneScope {
    std::string saved;
    bool had = false;
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            saved = old;
            had = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST_F(PlayerSettingsTest, CyberBoxDateKeepsItsInstantAcrossZones) {
    eng.clock().pin(*DateTime::fromParts(2027, 1, 1, 0, 0, 0, 0, DateTime::Kind::Local));
    PlayerSettings* ps = start();
    std::int64_t utcTicks = 0;
    {
        ZoneScope berlin("Europe/Berlin");
        const DateTime opened = *DateTime::fromParts(2026, 1, 10, 18, 0, 0, 0, DateTime::Kind::Local);
        utcTicks = opened.toUniversalTime().ticks();
        ps->setLastCyberBoxTime(opened.toBinary());
    }
    ZoneScope newYork("America/New_York");
    const DateTime back = DateTime::fromBinary(ps->lastCyberBoxTime());
    EXPECT_EQ(back.toUniversalTime().ticks(), utcTicks);
    EXPECT_EQ(back.hour(), 12);  // 18:00 in Berlin is 12:00 in New York in January
}

bool logged(Engine& e, const std::string& what) {
    for (const std::string& line : e.log().lines())
        if (line.find(what) != std::string::npos) return true;
    return false;
}

// A date that cannot be read, or one after now (the clock was set back an hour, a day, or the
// save comes from a year ahead), becomes now, is written back and logged: a countdown from it
// always ends within the hour. A sound date in the past stays as it is.
TEST_F(PlayerSettingsTest, ACyberBoxDateUnreadableOrAfterNowBecomesNowAndIsWrittenBack) {
    const DateTime now = *DateTime::fromParts(2026, 1, 2, 3, 4, 5, 0, DateTime::Kind::Local);
    eng.clock().pin(now);
    PlayerSettings* ps = start();
    const std::string later[] = {std::to_string((now + TimeSpan::fromHours(1)).toBinary()),
                                 std::to_string((now + TimeSpan::fromDays(1)).toBinary()),
                                 std::to_string((now + TimeSpan::fromDays(365)).toBinary())};
    for (const std::string& bad : {std::string(""), std::string("not a date"), std::string("12abc"),
                                   std::string("99999999999999999999999"), std::string(" -5"), std::string("+5"),
                                   std::string("-\x1b[2J"), later[0], later[1], later[2]}) {
        SCOPED_TRACE(bad);
        eng.log().clear();
        store().setString("Settings.LastCyberBoxTime", bad);
        EXPECT_EQ(ps->lastCyberBoxTime(), now.toBinary());
        EXPECT_EQ(store().getString("Settings.LastCyberBoxTime"), std::to_string(now.toBinary()));
        EXPECT_TRUE(logged(eng, "Settings.LastCyberBoxTime")) << "the repair is logged";
        EXPECT_FALSE(logged(eng, "\x1b")) << "a log line never carries the control bytes it quotes";
    }
    const std::string past = std::to_string((now - TimeSpan::fromMinutes(10)).toBinary());
    eng.log().clear();
    store().setString("Settings.LastCyberBoxTime", past);
    EXPECT_EQ(std::to_string(ps->lastCyberBoxTime()), past);
    EXPECT_TRUE(eng.log().lines().empty());
    // A date kept as a number keeps its value and becomes text again.
    store().setInt("Settings.LastCyberBoxTime", std::stoll(past));
    EXPECT_EQ(std::to_string(ps->lastCyberBoxTime()), past);
    EXPECT_EQ(store().getString("Settings.LastCyberBoxTime"), past);
}

// Stored integers are read in 64 bits and checked at the start: a value outside its key's
// range or text where a number belongs is repaired, written back and logged once.
TEST_F(PlayerSettingsTest, SavedValuesOutOfRangeOrOfTheWrongKindAreRepairedAtTheStart) {
    struct Case {
        const char* key;
        std::int64_t stored;
        const char* storedText;  // set instead of `stored` when not null
        std::int64_t repaired;
    };
    constexpr std::int64_t kMax = 2147483647;
    const Case cases[] = {
        {"Settings.Coins", 5'000'000'000LL, nullptr, kMax},         // counts stop at their end
        {"Settings.Diamonds", -3, nullptr, 0},                       // a wallet is never negative
        {"Settings.RunCount", 0, "41", 41},                          // a number kept as text
        {"Settings.BestScore", 0, "lots", 0},                        // text that is no number
        {"Settings.StartAppCount", -5'000'000'000LL, nullptr, 0},
        {"Custom.CurrentDog", 7, nullptr, 0},                        // no such dog: Bulldog
        {"Custom.Corgi.Helmet", 99, nullptr, -1},                    // no such device: none worn
        {"Custom.Huski.RoboHands", -7, nullptr, -1},
        {"Shop.Dogs", (1LL << 40) | 5, nullptr, 5},                  // a mask keeps its 32 bits
        {"Settings.SoundOn", 1LL << 33, nullptr, kMax},              // still on
    };
    for (const Case& c : cases) {
        if (c.storedText)
            store().setString(c.key, c.storedText);
        else
            store().setInt(c.key, c.stored);
    }
    store().setInt("Settings.Pliers", 12);  // sound values are left alone
    start();
    for (const Case& c : cases) {
        EXPECT_TRUE(store().isInt(c.key)) << c.key;
        EXPECT_EQ(store().getInt64(c.key), c.repaired) << c.key;
        EXPECT_TRUE(logged(eng, c.key)) << c.key;
    }
    EXPECT_EQ(store().getInt("Settings.Pliers"), 12);
    EXPECT_FALSE(logged(eng, "Settings.Pliers"));
    const std::size_t lines = eng.log().lines().size();
    start();  // repaired once: the next start finds nothing to say
    EXPECT_EQ(eng.log().lines().size(), lines);
}
}  // namespace
}  // namespace lh
