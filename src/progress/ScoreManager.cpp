/*
 * Keeps the lasting amounts in PlayerSettings and the run's two counters in the component itself,
 * and writes them to labels and bars found through CanvasManager. The lasting amounts have no copy
 * here: getters ask the settings on each call and give 0 when there are none, while setters skip
 * whichever of settings or canvas is absent. The animated setters store the final value before
 * they start animCounter(), which touches nothing but the label and the callback. Code that reads
 * an amount during a count therefore gets the end value while the label still lags behind.
 */
#include "progress/ScoreManager.h"

#include <cstdlib>
#include <string>

#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "widgets/ProgressBarCircle.h"

namespace lh {

ScoreManager* ScoreManager::instance = nullptr;

namespace {
constexpr float kStepWait = 0.01f;   // real seconds between counter steps
constexpr float kFinalWait = 0.5f;   // real seconds from the last step to the callback

PlayerSettings* settings() { return PlayerSettings::instance(); }
CanvasManager* canvas() { return CanvasManager::instance(); }

void show(Text* label, int value) {
    if (label) label->setText(std::to_string(value));
}

void showTools(ProgressBarCircle* bar, Text* label, int value) {
    // The cast comes before the division to keep the fraction: 7 tools set the bar to 0.7, where
    // integer division would give 0.
    if (bar) bar->setValue(static_cast<float>(value) / 10.0f);
    show(label, value);
}
}  // namespace

void ScoreManager::awake() { instance = this; }

void ScoreManager::onDestroy() {
    // Clears the pointer only if it still names this object, so a manager that woke later keeps
    // its place.
    if (instance == this) instance = nullptr;
}

void ScoreManager::start() {
    // Passing each saved value back through its setter is what fills the labels and bars; the
    // amounts themselves stay as they were.
    setCoins(coins());
    // False, because loading the old best score is no new record to animate.
    setBestScore(bestScore(), false);
    setDiamonds(diamonds());
    setPliers(pliers());
    setScrewdriver(screwdriver());
    setWrench(wrench());
    setCurCoins(0);
    setCurScore(0);
}

int ScoreManager::coins() const { return settings() ? settings()->coins() : 0; }
int ScoreManager::diamonds() const { return settings() ? settings()->diamonds() : 0; }
int ScoreManager::pliers() const { return settings() ? settings()->pliers() : 0; }
int ScoreManager::screwdriver() const { return settings() ? settings()->screwdriver() : 0; }
int ScoreManager::wrench() const { return settings() ? settings()->wrench() : 0; }
int ScoreManager::bestScore() const { return settings() ? settings()->bestScore() : 0; }

void ScoreManager::setCoins(int value) {
    if (settings()) settings()->setCoins(value);
    if (CanvasManager* cm = canvas()) show(cm->coinsValue, value);
}

void ScoreManager::setDiamonds(int value) {
    if (settings()) settings()->setDiamonds(value);
    if (CanvasManager* cm = canvas()) show(cm->diamondsValue, value);
}

void ScoreManager::setPliers(int value) {
    if (settings()) settings()->setPliers(value);
    if (CanvasManager* cm = canvas()) showTools(cm->pliersProgressBar, cm->pliersValueBuyPanel, value);
}

void ScoreManager::setScrewdriver(int value) {
    if (settings()) settings()->setScrewdriver(value);
    if (CanvasManager* cm = canvas()) showTools(cm->screwProgressBar, cm->screwValueBuyPanel, value);
}

void ScoreManager::setWrench(int value) {
    if (settings()) settings()->setWrench(value);
    if (CanvasManager* cm = canvas()) showTools(cm->wrenchProgressBar, cm->wrenchValueBuyPanel, value);
}

void ScoreManager::setBestScore(int value, bool needShowBestScoreAnim) {
    if (settings()) settings()->setBestScore(value);
    if (GameManager* gm = GameManager::instance()) gm->needShowBestScoreAnim = needShowBestScoreAnim;
}

void ScoreManager::setCurCoins(int value) {
    curCoins = value;
    if (CanvasManager* cm = canvas()) show(cm->curCoinsValue, value);
}

void ScoreManager::setCurScore(int value) {
    curScore = value;
    if (CanvasManager* cm = canvas()) show(cm->curScoreValue, value);
}

void ScoreManager::setCoinsAnim(int value, Callback callback) {
    // Read before the save below; afterwards coins() would return the target and the label would
    // have nothing to count.
    const int from = coins();
    if (settings()) settings()->setCoins(value);
    CanvasManager* cm = canvas();
    startRoutine(animCounter(from, value, Weak<Text>(cm ? cm->coinsValue : nullptr), std::move(callback)));
}

void ScoreManager::setDiamondsAnim(int value, Callback callback) {
    const int from = diamonds();
    if (settings()) settings()->setDiamonds(value);
    CanvasManager* cm = canvas();
    startRoutine(animCounter(from, value, Weak<Text>(cm ? cm->diamondsValue : nullptr), std::move(callback)));
}

void ScoreManager::setCurCoinsAnim(int value, Callback callback) {
    const int from = curCoins;
    curCoins = value;
    CanvasManager* cm = canvas();
    startRoutine(animCounter(from, value, Weak<Text>(cm ? cm->curCoinsValue : nullptr), std::move(callback)));
}

int ScoreManager::counterStep(int startValue, int endValue) {
    // In 64 bits: a wallet swing from INT_MIN to INT_MAX must not overflow.
    const long long a = std::llabs(static_cast<long long>(endValue) - startValue);
    // Differences up to 50 go by ones; larger ones take about 50 to 99 steps. For example, 99
    // gives step 1 and 99 steps, 1234 gives step 24 and 52 steps.
    const long long step = a <= 50 ? 1 : a / 50;
    return static_cast<int>(endValue < startValue ? -step : step);
}

// The label handle and callback are taken by value, so the routine owns them across its waits.
Routine ScoreManager::animCounter(int startValue, int endValue, Weak<Text> text, Callback callback) {
    const long long step = counterStep(startValue, endValue);
    long long current = startValue;
    // With equal ends the loop is skipped: the label is not rewritten, and the callback still
    // comes after the final wait.
    while (current != endValue) {
        co_await WaitRealSeconds{kStepWait};
        current += step;
        // Lands exactly on the end, since the loop stops only on equality. From 0 to 1234, 51
        // steps reach 1224 and the next, 1248, is cut to 1234.
        if ((step > 0 && current > endValue) || (step < 0 && current < endValue)) current = endValue;
        if (Text* t = text.get()) t->setText(std::to_string(current));
    }
    co_await WaitRealSeconds{kFinalWait};
    if (callback) callback();
}

}  // namespace lh
