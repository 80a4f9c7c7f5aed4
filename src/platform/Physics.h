// Contact volumes and ray casts. Colliders (boxes and spheres, all triggers) register with
// Physics while they are live (onEnable / onDisable). Physics::step() runs in frame step 6: it
// tests every pair once, swept along the frame's motion so that a fast obstacle cannot pass
// through a thin one, and calls onContactEnter(other) on both objects when a pair starts touching.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class Engine;
class Physics;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    float distance = 0;
};

class Collider : public Component {
public:
    enum class Shape { Box, Sphere };

    ~Collider() override;

    Vec3 center{0};  // in the object's own space

    Shape shape() const { return m_shape; }
    // Box in world space around the volume as it stands now (rotation and scale included).
    virtual Bounds worldBounds() const = 0;
    // Distance along the ray to where it enters the volume, if it does within maxDistance.
    // A ray that starts inside the volume does not hit it.
    virtual std::optional<float> intersectRay(const Ray& ray, float maxDistance) const = 0;

protected:
    explicit Collider(Shape s) : m_shape(s) {}
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    Shape m_shape;
    Physics* m_physics = nullptr;   // set while registered
    std::int32_t m_slot = -1;       // index in Physics' array while registered
    std::uint32_t m_contactId = 0;  // new on every registration, so a re-activated volume enters afresh
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    Vec3 size{1, 1, 1};  // full edge lengths, in the object's own space

    Bounds worldBounds() const override;
    std::optional<float> intersectRay(const Ray& ray, float maxDistance) const override;
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius = 0.5f;  // scaled by the largest axis of the object's world scale

    Vec3 worldCenter() const;
    float worldRadius() const;
    Bounds worldBounds() const override;
    std::optional<float> intersectRay(const Ray& ray, float maxDistance) const override;
};

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Frame step 6: swept pair tests and enter calls.
    void step();

    // Nearest live volume along the ray (direction need not be normalised).
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity()) const;

    // A volume that moves further than this in one step was placed, not moved (a pooled copy
    // put back at the far end of the road): it is tested where it stands, not along the way.
    float maxSweepDistance() const { return m_maxSweepDistance; }
    void setMaxSweepDistance(float d) { m_maxSweepDistance = d; }

    std::size_t colliderCount() const { return m_liveCount; }
    std::size_t touchingPairCount() const { return m_touching.size(); }

    void registerCollider(Collider& c);
    void unregisterCollider(Collider& c);

private:
    struct Entry {
        Collider* collider = nullptr;  // null once unregistered; compacted at the next step
        Weak<Collider> handle;
        std::uint32_t id = 0;
        bool fresh = true;   // no previous position yet
        Vec3 prevCenter{0};  // world centre of the bounds at the previous step
        Bounds now;          // bounds at this step
        Bounds swept;        // union of the bounds at the previous and this step
        Vec3 motion{0};      // this step's displacement of the centre
    };
    struct Enter {
        Weak<Collider> a;
        Weak<Collider> b;
    };

    void compact();
    bool touches(const Entry& a, const Entry& b) const;
    void dispatch(Collider& self, Collider& other, Weak<Collider> otherHandle);

    std::vector<Entry> m_entries;           // kept sorted by swept.min.z between steps
    std::vector<std::uint64_t> m_touching;  // pair keys touching at the last step, sorted
    std::vector<std::uint64_t> m_nowTouching;
    std::vector<Enter> m_enters;
    std::uint32_t m_nextId = 1;
    std::size_t m_liveCount = 0;
    bool m_needsCompaction = false;
    float m_maxSweepDistance = 60.0f;
};

}  // namespace lh
