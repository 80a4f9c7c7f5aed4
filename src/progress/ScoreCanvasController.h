// The end-of-run score panel: shows the run's score and coins, collects the run coins into the
// wallet with a coin shower, and carries the two rewarded-video offers (double the collected
// coins; continue the run). Filled and opened by the game manager after a crash. Lifecycle:
// onEnable() readies a freshly opened panel: not yet collected, the collect control shown and
// both offers closed; update() opens each offer, in look and in deed, once it can act: the
// doubling once there is an amount to double, the continue once the home button shows.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class AnimCoinCreator;
class GameObject;
class Text;

class ScoreCanvasController : public Component {
public:
    static constexpr float kCollectedPause = 0.5f;  // real time after the count reaches 0

    AnimCoinCreator* creator = nullptr;  // switched off when a collection ends
    Text* score = nullptr;
    Text* coins = nullptr;
    GameObject* rewardedButton = nullptr;            // double the collected coins by a video
    GameObject* rewardedButtonToContinue = nullptr;  // continue the run by a video
    GameObject* collectButton = nullptr;             // starts the collection; back with each opened panel
    bool isContinueRun = false;                   // the run that just ended had already been continued
    int prevValue = 0;                            // run coins taken in by the last collection

    void setScore(int value);
    void setCoins(int value);

    // Moves the run coins into the wallet: the shower, the wallet counting up and the run
    // counter counting down; when it is done the panel's way on appears.
    void startCollectCoin();
    // The doubling offer: a fully watched video collects the same amount once more.
    void showRewarded();
    // The continue offer, open only while the home button shows.
    void showRewardedToContinue();

    // Centres the panel across the screen over a point of the world as the main camera sees it
    // (the dog: the crash camera follows its lane), keeping it whole on the screen.
    void placeInFrontOf(const Vec3& worldPoint);
    static constexpr float kScreenMargin = 8;  // reference pixels kept free at each side

    // This panel has collected its run's coins (the doubling needs an amount to double).
    bool collected() const { return m_collected; }

protected:
    void onEnable() override;
    void update() override;

private:
    void refreshOffers();
    void collectionDone();
    void setCollected(bool collected);
    bool m_collected = false;
};

}  // namespace lh
