#include "platform/Physics.h"

namespace lh {

Collider::~Collider() = default;
void Collider::onEnable() {}
void Collider::onDisable() {}
Bounds BoxCollider::worldBounds() const { return {}; }
std::optional<float> BoxCollider::intersectRay(const Ray&, float) const { return std::nullopt; }
Bounds SphereCollider::worldBounds() const { return {}; }
std::optional<float> SphereCollider::intersectRay(const Ray&, float) const { return std::nullopt; }
Physics::Physics(Engine& e) : m_engine(e) {}
Physics::~Physics() = default;
void Physics::step() {}
std::optional<RaycastHit> Physics::raycast(const Ray&, float) const { return std::nullopt; }

}  // namespace lh
