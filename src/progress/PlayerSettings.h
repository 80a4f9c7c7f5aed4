// The player's saved data: every persistent value of the game (wallet, best score, switches,
// counters, tutorial flags, dogs and devices owned and worn, the last cyber-box opening) behind
// one accessor each, read from and written to the settings store at once with no cached copy.
// Lifecycle: awake() registers the instance and writes the first-start defaults (init()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Singletone.h"

namespace lh {

class SettingsStore;

class PlayerSettings : public Singletone<PlayerSettings> {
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
    void setBestScore(int v);
    int coins() const;
    void setCoins(int v);
    int diamonds() const;
    void setDiamonds(int v);
    int pliers() const;
    void setPliers(int v);
    int screwdriver() const;
    void setScrewdriver(int v);
    int wrench() const;
    void setWrench(int v);
    // The binary date form (ticks in bits 0-61, kind in 62-63) as stored in decimal.
    std::int64_t lastCyberBoxTime() const;
    void setLastCyberBoxTime(std::int64_t binaryDate);
    bool soundOn() const;
    void setSoundOn(int v);
    bool musicOn() const;
    void setMusicOn(int v);
    int reviewCount() const;
    void setReviewCount(int v);
    int runCount() const;
    void setRunCount(int v);
    int startAppCount() const;
    void setStartAppCount(int v);
    Dog currentDog() const;
    void setCurrentDog(Dog d);
    int dogsMask() const;
    void setDogsMask(int v);
    bool hasDog(Dog d) const;
    void buyDog(Dog d);

    bool tutorialMovementIsComplete() const;
    void setTutorialMovementIsComplete(int v);
    bool crossroadMovementIsComplete() const;
    void setCrossroadMovementIsComplete(int v);
    bool cyberboxTutorialIsComplete() const;
    void setCyberboxTutorialIsComplete(int v);
    bool buyTutorialIsComplete() const;
    void setBuyTutorialIsComplete(int v);
    bool shootTutorialIsComplete() const;
    void setShootTutorialIsComplete(int v);
    bool achivmentsFashionista() const;
    void setAchivmentsFashionista(int v);

    // Worn device index of a dog's slot, -1 for none ("Custom.<dog>.<slot>").
    int device(std::string_view dogId, Device d) const;
    void setDevice(std::string_view dogId, Device d, int value);
    // Owned devices of a dog's slot as a bit mask ("Shop.<dog>.<slot>").
    int devicesMask(std::string_view dogId, Device d) const;
    void setDevicesMask(std::string_view dogId, Device d, int value);
    bool hasDevice(std::string_view dogId, Device d, int index) const;
    // Owns the device and wears it at once.
    void buyDevice(std::string_view dogId, Device d, int index);

    // Makes the saved keys written while it lives one committed write: a purchase or a reward
    // that changes several keys is on disk whole or not at all. Scopes nest.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        bool m_open = false;
    };

    // Writes every missing first-start default, in the saved order; never overwrites.
    void init();
    // Removes the 20 fixed and 16 per-dog keys; the defaults come back at the next start.
    void deleteAll();

    // Bit n of a mask, the shift taken modulo 32 as the saved format has always done.
    static std::uint32_t bit(int n) { return 1u << (static_cast<unsigned>(n) & 31u); }
    static std::string deviceKey(std::string_view prefix, std::string_view dogId, Device d);

protected:
    void awake() override;

private:
    SettingsStore& store() const;
    int getInt(const char* key) const;
    void setInt(const char* key, int v);
};

}  // namespace lh
