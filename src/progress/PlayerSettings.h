// The player's saved data: every persistent value of the game (wallet, best score, switches,
// counters, tutorial flags, dogs and devices owned and worn, the last cyber-box opening) behind
// one accessor each, read from and written to the settings store at once with no cached copy.
// Every setter answers whether the value is on disk; a write the save cannot take is kept in
// memory by the store, retried each frame, logged and shown once in an info window.
// Lifecycle: awake() registers the instance, checks the saved values and writes the first-start
// defaults (init()); update() retries unsaved changes and reports a new save problem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Singleton.h"

namespace lh {

class SettingsStore;

class PlayerSettings : public Singleton<PlayerSettings> {
public:
    // The member names are part of the saved keys ("Huski" is spelled so on purpose).
    enum class Dog { Bulldog = 0, Dachshund = 1, Corgi = 2, Huski = 3 };
    enum class Device { Helmet = 0, RoboLegs = 1, RoboHands = 2 };
    enum class MoneyType { Coins = 0, Diamonds = 1 };

    static constexpr int kDogCount = 4;
    static constexpr int kDeviceCount = 3;
    static const char* dogName(Dog d);
    static const char* deviceName(Device d);
    static const char* moneyTypeName(MoneyType m);

    // Set in the scene, never changed by the game: test ads, no review client, reset button.
    bool testMode = false;

    int bestScore() const;
    bool setBestScore(int v);
    int coins() const;
    bool setCoins(int v);
    int diamonds() const;
    bool setDiamonds(int v);
    int pliers() const;
    bool setPliers(int v);
    int screwdriver() const;
    bool setScrewdriver(int v);
    int wrench() const;
    bool setWrench(int v);
    // The binary date form (ticks in bits 0-61, kind in 62-63) as stored in decimal. Never later
    // than now: a stored date that cannot be read, or one after now (the clock was set back, or
    // the save comes from a clock far ahead), is replaced by now and written back with a log line,
    // so that a countdown from it always ends within the hour.
    std::int64_t lastCyberBoxTime() const;
    bool setLastCyberBoxTime(std::int64_t binaryDate);
    bool soundOn() const;
    bool setSoundOn(int v);
    bool musicOn() const;
    bool setMusicOn(int v);
    int reviewCount() const;
    bool setReviewCount(int v);
    int runCount() const;
    bool setRunCount(int v);
    int startAppCount() const;
    bool setStartAppCount(int v);
    Dog currentDog() const;
    bool setCurrentDog(Dog d);
    int dogsMask() const;
    bool setDogsMask(int v);
    bool hasDog(Dog d) const;
    bool buyDog(Dog d);

    bool tutorialMovementIsComplete() const;
    bool setTutorialMovementIsComplete(int v);
    bool crossroadMovementIsComplete() const;
    bool setCrossroadMovementIsComplete(int v);
    bool cyberBoxTutorialIsComplete() const;
    bool setCyberBoxTutorialIsComplete(int v);
    bool buyTutorialIsComplete() const;
    bool setBuyTutorialIsComplete(int v);
    bool shootTutorialIsComplete() const;
    bool setShootTutorialIsComplete(int v);
    bool achievementsFashionista() const;
    bool setAchievementsFashionista(int v);
    // The achievement windows queued and not yet paid, by name, comma-separated
    // ("Achivments.Queue"; no first-start default: a missing key reads as none).
    std::string achievementsQueue() const;
    bool setAchievementsQueue(std::string_view names);

    // Worn device index of a dog's slot, -1 for none ("Custom.<dog>.<slot>").
    int device(std::string_view dogId, Device d) const;
    bool setDevice(std::string_view dogId, Device d, int value);
    // Owned devices of a dog's slot as a bit mask ("Shop.<dog>.<slot>").
    int devicesMask(std::string_view dogId, Device d) const;
    bool setDevicesMask(std::string_view dogId, Device d, int value);
    bool hasDevice(std::string_view dogId, Device d, int index) const;
    // Owns the device and wears it at once.
    bool buyDevice(std::string_view dogId, Device d, int index);

    // The cyber-box opening under way, so that a player who quits in the middle of one gets
    // its remaining cards ("CyberBox.*"; absent until the first opening): the cards not yet
    // claimed (0: none under way), the card on show (type -1: none dealt yet) and whether it
    // is the lesson's box.
    int cyberBoxCards() const;
    bool setCyberBoxCards(int v);
    int cyberBoxCardType() const;
    bool setCyberBoxCardType(int v);
    int cyberBoxCardValue() const;
    bool setCyberBoxCardValue(int v);
    bool cyberBoxIsTutorial() const;
    bool setCyberBoxIsTutorial(int v);

    // The player's own keys for a control, under the "Input." keys of our own (a string of key
    // names); none when the player never changed them.
    std::optional<std::string> inputKeys(const std::string& key) const;
    void setInputKeys(const std::string& key, const std::string& keys);
    void deleteInputKeys(const std::string& key);

    // Makes the saved keys written while it lives one committed write: a purchase or a reward
    // that changes several keys is on disk whole or not at all. Scopes nest. commit() ends the
    // scope early and answers whether it reached the disk (the destructor commits otherwise).
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();

    private:
        bool m_open = true;
    };

    // Checks every saved value of a known key (a text where a number belongs, a number outside
    // its range: repaired, written back and logged), then writes every missing first-start
    // default, in the saved order; never overwrites a sound value.
    void init();
    // Removes the 20 fixed and 16 per-dog keys, the achievement queue and an opening under way;
    // the defaults come back at the next start.
    void deleteAll();

    // Bit n of a mask, the shift taken modulo 32 as the saved format has always done.
    static std::uint32_t bit(int n) { return 1u << (static_cast<unsigned>(n) & 31u); }
    static std::string deviceKey(std::string_view prefix, std::string_view dogId, Device d);

    // The title and text of the window that tells the player their progress is not saved.
    static constexpr const char* kNotSavedTitle = "NOT SAVED";
    static std::string notSavedText(const std::string& reason);

protected:
    void awake() override;
    void update() override;

private:
    SettingsStore& store() const;
    int getInt(const char* key) const;
    bool setInt(const char* key, int v);
    // What a stored integer outside its range becomes: the nearest end (a count stops at its
    // end), a fixed value (an index means nothing outside its list), or its low 32 bits (a mask
    // only tells bits 0-31 apart). Text that is no number becomes `unreadable`.
    enum class OutOfRange { Clamp, Replace, Low32 };
    void repairInt(const std::string& key, std::int64_t min, std::int64_t max, OutOfRange mode, int unreadable);
    void reportSaveProblem();

    int m_reportedEpisodes = 0;  // save problems already told
    int m_reportedRecoveries = 0;
};

}  // namespace lh
