#include "tutorial/TutorialWindow.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

void TutorialWindow::awake() {
    animator = gameObject().getComponent<Animator>();
}

void TutorialWindow::onEnable() {
    // Enabling an animator starts it afresh from its default state with its triggers clear; a
    // window switched off and on again still shows its hint.
    if (animator && !m_trigger.empty()) animator->setTrigger(m_trigger);
}

void TutorialWindow::fire(std::string_view trigger) {
    // The copy arrives at its parent's origin; the hint covers the whole canvas.
    if (auto* rt = gameObject().getComponent<RectTransform>()) rt->stretchToParent();
    m_trigger.assign(trigger.data(), trigger.size());
    if (animator) animator->setTrigger(trigger);
}

void TutorialWindow::showMove(bool up, bool right, bool down, bool left) {
    (void)left;  // the fallback: with no other flag the left hint shows
    if (up)
        fire("upMove");
    else if (right)
        fire("rightMove");
    else if (down)
        fire("downMove");
    else
        fire("leftMove");
}

void TutorialWindow::showCyberBoxClick() {
    fire("cyberboxClick");
}
void TutorialWindow::showUpgradeStoreClick() {
    fire("upgradeStoreClick");
}
void TutorialWindow::showNextDeviceClick() {
    fire("nextDeviceClick");
}
void TutorialWindow::showBuyDeviceClick() {
    fire("buyDeviceClick");
}
void TutorialWindow::showShootClick() {
    fire("shootClick");
}

}  // namespace lh
