// The run's score and coins, and the one way the wallet changes: each setter saves through
// PlayerSettings and refreshes its label or bar in the same call; the animated setters save at
// once and count the label up or down in real time. Lifecycle: awake() sets `instance`,
// start() fills every label from the saved values.
#pragma once

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace lh {

class Text;

class ScoreManager : public Component {
public:
    using Callback = Function<void()>;

    static ScoreManager* instance;

    int curCoins = 0;
    int curScore = 0;

    int coins() const;
    int diamonds() const;
    int pliers() const;
    int screwdriver() const;
    int wrench() const;
    int bestScore() const;

    void setCoins(int value);
    void setDiamonds(int value);
    void setPliers(int value);
    void setScrewdriver(int value);
    void setWrench(int value);
    void setBestScore(int value, bool needShowBestScoreAnim);
    void setCurCoins(int value);
    void setCurScore(int value);

    // Save (or set) the value at once and let the label count to it; `callback` follows 0.5 s
    // of real time after the last step.
    void setCoinsAnim(int value, Callback callback = {});
    void setDiamondsAnim(int value, Callback callback = {});
    void setCurCoinsAnim(int value, Callback callback = {});

    // The counter behind the animated setters; waits in real time so pause does not hold it.
    // A label that is missing or destroyed mid-count is skipped; the count still calls back.
    Routine animCounter(int startValue, int endValue, Weak<Text> text, Callback callback);

    // The step the counter takes for a difference, signed towards endValue.
    static int counterStep(int startValue, int endValue);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace lh
