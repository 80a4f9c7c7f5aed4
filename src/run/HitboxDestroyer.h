// A clearing volume: switches off the walls, coins and untagged items inside it (pooled ones
// come back when their set is reused). Uses onContactEnter().
#pragma once

#include "platform/Component.h"

namespace lh {

class GameObject;

class HitboxDestroyer : public Component {
public:
    void onContactEnter(Collider& other) override;
    // Tags a clearing volume leaves alone.
    static bool spares(const GameObject& body);
};

}  // namespace lh
