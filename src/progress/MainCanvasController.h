// The coin flights of the main canvas: one icon from the road to the run-coins counter for each
// coin picked up, and the shower from the run-coins counter into the wallet counter when the
// run's coins are collected. Sits on the canvas object; the shower is a set of routines of
// this component in game time.
#pragma once

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Routine.h"

namespace lh {

class ObjectTemplate;
class Random;
class RectTransform;
class Transform;

class MainCanvasController : public Component {
public:
    static constexpr float kWorldCoinSeconds = 0.5f;  // game time of a pickup's flight
    static constexpr int kShowerMin = 20;             // a shower has 20..31 icons
    static constexpr int kShowerMaxExclusive = 32;
    static constexpr float kShowerSpreadSeconds = 0.5f;  // icons start within this much game time

    const ObjectTemplate* coinIconPrefab = nullptr;  // carries an AnimCoin
    Transform* anchorWorldCoin = nullptr;            // where a picked-up coin enters the canvas
    RectTransform* anchorCurCoin = nullptr;          // the run-coins counter; its width bounds the spread
    Transform* anchorCoin = nullptr;                 // the wallet coins counter

    void collectCoinFromWorld();

protected:
    void awake() override;

public:
    void collectCoinFromCurrent();
    void createCoin();

    // The count and timing of a shower: before each icon a fresh draw in [20, 32) decides
    // whether one more comes, so the first 20 always do and the rest taper off. `schedule`
    // receives each icon's delay in seconds of game time. Returns the number scheduled.
    static int scheduleShower(Random& rnd, const Function<void(float)>& schedule);
    // Three random whole turns in [0, 180) degrees about x, y and z, on top of the present one.
    static void turnRandomly(Random& rnd, Transform& t);

private:
    Routine createCoinAfter(float seconds);
};

}  // namespace lh
