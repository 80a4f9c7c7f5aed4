// The cats' visit: brings both cats alongside the road, holds back new obstacle sets while they
// are there, sends them away 15 s of game time after the call and makes them flee at a crash.
// Deals the bomb lanes in pairs of two different lanes. Uses awake() (instance).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "run/BombController.h"

namespace lh {

class CatsManager : public Component {
public:
    // Weak: a scene that goes away takes its manager with it.
    static inline Weak<CatsManager> instance;

    static constexpr float kCatX = 14;
    static constexpr float kWalkIn = 36;
    static constexpr float kWalkOut = -27;
    static constexpr float kWalkSpeed = 50.0f / 7.0f;
    static constexpr float kVisitSeconds = 15;  // game time, from the call
    static constexpr float kFleeDistance = 550;
    static constexpr float kFleeSpeed = 40;

    bool catsMode = false;
    GameObject* leftCat = nullptr;
    GameObject* rightCat = nullptr;
    std::vector<Weak<GameObject>> bombs;  // every bomb thrown since the last reset
    std::vector<BombController::Position> randomPositions{
        BombController::Position::Left, BombController::Position::Center, BombController::Position::Right};

    void createCats();
    void resetCats();
    void runAway();
    BombController::Position getRandomPos();

    bool visitPending() const { return static_cast<bool>(m_endVisit); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    void endVisit();
    RoutineHandle m_endVisit;
};

}  // namespace lh
