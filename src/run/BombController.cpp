#include "run/BombController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "run/RoadGenerator.h"

namespace lh {

namespace {
constexpr float kRise = 3.5f;   // the arc's top above the throw
constexpr float kDrop = -2.5f;  // the landing below the throw (the gun sits above the road)
}  // namespace

void BombController::flightX(float x, Position direction, float& middleX, float& landingX) {
    // Thrown from the right side the bomb flies towards -x, from the left side towards +x.
    const float k = x > 0 ? -1.0f : 1.0f;
    const bool fromLeft = !(x > 0);
    float mid = 7, land = 14;  // Center
    if ((direction == Position::Left && fromLeft) || (direction == Position::Right && !fromLeft)) {
        mid = 12;  // across the road
        land = 23;
    } else if (direction != Position::Center) {
        mid = 2.5f;  // the near side
        land = 5;
    }
    middleX = x + mid * k;
    landingX = x + land * k;
}

void BombController::shoot(Position direction) {
    const Vec3 p = transform().position();
    float mx = 0, lx = 0;
    flightX(p.x, direction, mx, lx);
    const Vec3 points[3] = {p, Vec3(mx, p.y + kRise, p.z + length * 0.5f),
                            Vec3(lx, p.y + kDrop, p.z + length)};
    m_landing = points[2];
    m_flying = true;
    if (GameObject* marker = landingMarker.get()) marker->setActive(true);
    Weak<BombController> self(this);
    tweens()
        .path(&gameObject(), std::span<const Vec3>(points, 3), kFlightSeconds, PathType::CatmullRom)
        .onComplete([self] {
            if (BombController* b = self.get()) {
                b->isDown = true;
                b->m_flying = false;
                if (GameObject* marker = b->landingMarker.get()) marker->setActive(false);
            }
        });
}

void BombController::lateUpdate() {
    // After the frame's tweens have moved the bomb: the marker stays where it will land.
    if (!m_flying) return;
    if (GameObject* marker = landingMarker.get())
        marker->transform().setPosition(Vec3(m_landing.x, 0, m_landing.z));
}

void BombController::update() {
    if (!isDown) return;
    RoadGenerator* road = RoadGenerator::instance();
    const float speed = road ? road->speed : 0;
    Transform& t = transform();
    const float z = t.position().z;
    if (z > RoadGenerator::kBehindZ && speed > 0) {
        t.translate(Vec3(0, 0, -speed * engine().time().deltaTime()));
    } else if (z < RoadGenerator::kBehindZ) {
        scene().destroy(&gameObject());
    }
}

}  // namespace lh
