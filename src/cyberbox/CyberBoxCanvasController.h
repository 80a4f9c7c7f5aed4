// The card canvas of the cyber box: brings each dealt card in along its way points while it
// grows, and sends it off when claimed, fading in place (coins, diamonds) or flying to the side
// while it shrinks (tool cards). Holds the targets of the icon flights that the box spawns.
// No lifecycle calls of its own; its tweens end with it (they are owned by it).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Math.h"

namespace lh {

class ObjectTemplate;
class Transform;

class CyberBoxCanvasController : public Component {
public:
    GameObject* cardText = nullptr;     // carries the card's amount label
    GameObject* card = nullptr;         // carries the card's image
    GameObject* claimButton = nullptr;  // its action is the box's claim()
    std::vector<Transform*> wayPoints;  // the entry path; the first is where a card comes in
    Transform* diamondsEndPos = nullptr;
    const ObjectTemplate* diamondIconPrefab = nullptr;
    const ObjectTemplate* coinIconPrefab = nullptr;
    Transform* coinsEndPos = nullptr;
    Transform* cardLeftPoint = nullptr;  // where a tool card flies on leaving

    static constexpr float kEnterSeconds = 0.6f;
    static constexpr float kLeaveSeconds = 0.5f;

    // A new card comes in from the first way point at scale 0, opaque; the claim button shows.
    void startAnimation();
    // The card fades where it is; `callback` runs once, when the fade is over. The claim button
    // hides at once, so a card cannot be claimed twice.
    void finishAnimation(Callback callback);
    // The same while the card flies to cardLeftPoint and shrinks to nothing.
    void finishAnimationLeft(Callback callback);

private:
    void fadeOut(Callback callback);
    std::vector<Vec3> m_path;  // the way points' world positions, reused card after card
};

}  // namespace lh
