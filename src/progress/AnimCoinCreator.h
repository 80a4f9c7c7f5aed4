// A coin shower on the score panel between two anchors of its own: icons appear over
// startTransform, spread right and up, and fly to endTransform. createCoins() schedules the
// shower as routines of this component (game time), so switching its object off ends it.
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace lh {

class ObjectTemplate;
class RectTransform;
class Transform;

class AnimCoinCreator : public Component {
public:
    RectTransform* startTransform = nullptr;  // its width bounds the spread
    Transform* endTransform = nullptr;
    const ObjectTemplate* animCoinPrefab = nullptr;  // carries an AnimCoin

    void createCoins();
    void createCoin();

private:
    Routine createCoinAfter(float seconds);
};

}  // namespace lh
