// An obstacle on the road: a breakable wall, a crossroad (never broken, no device protects
// against it) or a bomb. Decides what a contact with the dog, the dog's shield or the lesson
// volume does, breaks walls, explodes bombs, shows a crashed-into wall as a hologram and runs
// the crash that ends a run.
// Uses onEnable() (re-arms a pooled obstacle) and onContactEnter().
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace lh {

class DogController;
class Material;
class ObjectTemplate;
class Renderer;

class WallController : public Component {
public:
    enum class Type : std::int32_t { Wall = 0, CrossRoad = 1, Bomb = 2 };

    static constexpr float kBrokenWallSeconds = 1;  // game time the broken pieces stay
    static constexpr float kHoloSeconds = 1.2f;     // game time the hologram shows

    const ObjectTemplate* wallDestroyPrefab = nullptr;
    const ObjectTemplate* rockParticlesPrefab = nullptr;
    Type type = Type::Wall;
    bool isTriggered = false;  // this obstacle has dealt with the dog
    std::shared_ptr<Material> neonMaterial;
    const ObjectTemplate* explosionPrefab = nullptr;

    void destroyWall();
    void bombBoom();
    void hideInHolo();

    void onContactEnter(Collider& other) override;

    static constexpr float kCrashShake = 0.25f;  // amplitude and seconds of game time
    static constexpr float kPanelDelay = 1;      // seconds of game time before the score panel

    // The end of a run: the world and the input stop, the crash plays and sounds, and the
    // score panel is asked for.
    static void crashSequence(DogController& dog);

    static const char* typeName(Type t);

protected:
    void onEnable() override;

private:
    void hitDog(DogController& dog);
    Routine restoreAfterHolo(float seconds);
    std::vector<std::pair<Weak<Renderer>, std::shared_ptr<Material>>> m_holoSaved;
};

}  // namespace lh
