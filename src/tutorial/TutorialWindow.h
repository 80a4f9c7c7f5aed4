// The hint window of a lesson: an animated hand and arrow on the screen canvas. This component
// only chooses the hint, by firing one trigger on the window's animation controller; the
// template holds the pictures and the animation states behind the triggers. Lifecycle:
// awake() finds the animator, onEnable() fires the chosen trigger again if the window was
// switched off and on (which puts its animator back to the hidden state).
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace lh {

class Animator;

class TutorialWindow : public Component {
public:
    Animator* animator = nullptr;  // on the window's own object

    // Each fires exactly one trigger. The swipe hint shows one direction: the first set flag
    // in the order up, right, down, and otherwise left.
    void showMove(bool up, bool right, bool down, bool left);
    void showCyberBoxClick();
    void showUpgradeStoreClick();
    void showNextDeviceClick();
    void showBuyDeviceClick();
    void showShootClick();

    // The trigger fired ("upMove", "shootClick", ...), "" before any.
    const std::string& trigger() const { return m_trigger; }

    // The trigger names of the template, in the order of the operations above (four swipes).
    static constexpr std::string_view kTriggers[] = {"upMove",          "rightMove",      "downMove",
                                                     "leftMove",        "cyberboxClick",  "upgradeStoreClick",
                                                     "nextDeviceClick", "buyDeviceClick", "shootClick"};

protected:
    void awake() override;
    void onEnable() override;

private:
    void fire(std::string_view trigger);
    std::string m_trigger;
};

}  // namespace lh
