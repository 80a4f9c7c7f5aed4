// One cat: walks straight to its target and calls its callback once on arrival; once asked to
// shoot it fires a bomb every second of game time while the road ahead holds at most one
// obstacle set, and otherwise polls every second. Uses update(); the pending shot dies with
// the cat's deactivation.
#pragma once

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace lh {

class Animator;
class GameObject;
class ObjectTemplate;

class CatController : public Component {
public:
    static constexpr float kShotInterval = 1;  // game time

    Vec3 desiredPosition{0};
    float moveSpeed = 50.0f / 7.0f;
    Animator* gunAnimator = nullptr;
    const ObjectTemplate* smokePuff = nullptr;
    GameObject* gun = nullptr;
    const ObjectTemplate* bombPrefab = nullptr;
    bool callbackIsDone = false;
    Callback callback;

    void setDesiredPos(const Vec3& pos, float speed);
    void shoot();
    void stopShoot();

    bool shotPending() const { return static_cast<bool>(m_nextShot); }

protected:
    void update() override;
    void onDisable() override;

private:
    void scheduleShot();
    static Routine shootLater(CatController* self);
    RoutineHandle m_nextShot;
};

}  // namespace lh
