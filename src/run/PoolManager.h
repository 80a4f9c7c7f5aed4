// The named pools of road segments and obstacle sets. A static registry (no instance): filled
// once by PoolSetup when the scene starts, then asked for copies by name. Every copy lives
// under the "Pool" object until a user re-parents it; a copy is returned by deactivating it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class GameObject;
class ObjectPooling;
class ObjectTemplate;

class PoolManager {
public:
    struct PoolPart {
        std::string name;                        // always the template's name
        const ObjectTemplate* prefab = nullptr;  // none: this part gets no pool
        int count = 1;                           // copies made at set-up; at least 1
        std::shared_ptr<ObjectPooling> pool;     // made at set-up
    };

    // Stores the parts, makes the "Pool" object and fills a pool for every part with a template.
    static void initialize(std::vector<PoolPart> newPools);

    // A copy from the first part called `name`, placed (position, then rotation) and activated;
    // null before set-up or when no part has that name.
    static GameObject* getObject(std::string_view name, const Vec3& position, const Quat& rotation);

    static const std::vector<PoolPart>& pools() { return s_pools; }
    static GameObject* objectsParent() { return s_objectsParent.get(); }
    // True when a part of this name exists (start-up checks of the content data).
    static bool hasPool(std::string_view name);
    // Forgets every pool (a new scene, or a test's engine going away).
    static void clear();

private:
    static inline std::vector<PoolPart> s_pools;
    static inline Weak<GameObject> s_objectsParent;
    static inline bool s_initialized = false;
};

}  // namespace lh
