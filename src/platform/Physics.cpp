#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

Bounds translated(const Bounds& b, const Vec3& d) {
    return {b.min + d, b.max + d};
}

Bounds merged(const Bounds& a, const Bounds& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

float distanceSqToBox(const Vec3& p, const Bounds& b) {
    Vec3 q = glm::clamp(p, b.min, b.max);
    Vec3 d = p - q;
    return glm::dot(d, d);
}

// Ray against an axis-aligned box: entry distance, if the ray starts outside and enters
// within maxDistance.
std::optional<float> rayBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, float maxDistance) {
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float ta = (lo[i] - o[i]) / d[i];
        float tb = (hi[i] - o[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        tEnter = std::max(tEnter, ta);
        tExit = std::min(tExit, tb);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter < 0 || tEnter > maxDistance) return std::nullopt;
    return tEnter;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    // The scene's tear-down deletes objects without disable calls.
    if (m_physics) m_physics->unregisterCollider(*this);
}

void Collider::onEnable() {
    engine().physics().registerCollider(*this);
}

void Collider::onDisable() {
    if (m_physics) m_physics->unregisterCollider(*this);
}

namespace {

// The origin's image is the matrix's translation: no need for the turning part.
Vec3 worldPoint(const Transform& t, const Vec3& local) {
    if (local.x == 0 && local.y == 0 && local.z == 0) return t.worldOrigin();
    return t.transformPoint(local);
}

}  // namespace

Bounds BoxCollider::worldBounds() const {
    const Transform& t = transform();
    const Mat4& m = t.localToWorldMatrix();
    const Vec3 c = worldPoint(t, center);
    // Each row's extent sums the columns in order.
    const float hx = std::fabs(size.x * 0.5f), hy = std::fabs(size.y * 0.5f), hz = std::fabs(size.z * 0.5f);
    Vec3 ext;
    for (int row = 0; row < 3; ++row)
        ext[row] = std::fabs(m[0][row]) * hx + std::fabs(m[1][row]) * hy + std::fabs(m[2][row]) * hz;
    return {c - ext, c + ext};
}

std::optional<float> BoxCollider::intersectRay(const Ray& ray, float maxDistance) const {
    // Tested in the box's own space, so a turned box is hit where it stands; the ray parameter
    // stays a world distance because the mapping is affine.
    const Mat4 m = transform().localToWorldMatrix();
    const Vec3 half = glm::abs(size) * 0.5f;
    if (std::fabs(glm::determinant(glm::mat3(m))) < 1e-12f) {
        Bounds b = worldBounds();
        return rayBox(ray.origin, ray.direction, b.min, b.max, maxDistance);
    }
    const Mat4 inv = glm::inverse(m);
    const Vec3 o = Vec3(inv * Vec4(ray.origin, 1));
    const Vec3 d = Vec3(inv * Vec4(ray.direction, 0));
    return rayBox(o, d, center - half, center + half, maxDistance);
}

Vec3 SphereCollider::worldCenter() const {
    return worldPoint(transform(), center);
}

float SphereCollider::worldRadius() const {
    Vec3 s = glm::abs(transform().lossyScale());
    return std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
}

Bounds SphereCollider::worldBounds() const {
    const Vec3 c = worldCenter();
    const Vec3 r(worldRadius());
    return {c - r, c + r};
}

std::optional<float> SphereCollider::intersectRay(const Ray& ray, float maxDistance) const {
    const Vec3 oc = ray.origin - worldCenter();
    const float r = worldRadius();
    const float c = glm::dot(oc, oc) - r * r;
    if (c <= 0) return std::nullopt;  // starts inside
    const float b = glm::dot(oc, ray.direction);
    if (b > 0) return std::nullopt;  // pointing away
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return std::nullopt;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Physics

Physics::Physics(Engine&) {
    m_entries.reserve(2048);
    m_touching.reserve(4096);
    m_nowTouching.reserve(4096);
    m_enters.reserve(256);
}

Physics::~Physics() {
    for (Entry& e : m_entries)
        if (e.collider) {
            e.collider->m_physics = nullptr;
            e.collider->m_slot = -1;
        }
}

void Physics::registerCollider(Collider& c) {
    if (c.m_physics) return;
    c.m_physics = this;
    c.m_contactId = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    c.m_slot = static_cast<std::int32_t>(m_entries.size());
    Entry e;
    e.collider = &c;
    e.handle = Weak<Collider>(&c);
    e.id = c.m_contactId;
    m_entries.push_back(e);
    ++m_liveCount;
}

void Physics::unregisterCollider(Collider& c) {
    if (c.m_physics != this || c.m_slot < 0) return;
    Entry& e = m_entries[static_cast<std::size_t>(c.m_slot)];
    e.collider = nullptr;
    e.handle.reset();
    c.m_physics = nullptr;
    c.m_slot = -1;
    --m_liveCount;
    m_needsCompaction = true;
}

void Physics::compact() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& e) { return e.collider == nullptr; }),
                    m_entries.end());
    m_needsCompaction = false;
}

bool Physics::touches(const Entry& a, const Entry& b) const {
    // Relative motion of a against b over the frame, t in [0, 1]: the centres' offset is
    // p + v t; the boxes overlap while every axis of it lies within the summed extents.
    const Vec3 ca = a.now.center(), cb = b.now.center();
    const Vec3 p = (ca - a.motion) - (cb - b.motion);
    const Vec3 v = a.motion - b.motion;
    const Vec3 e = a.now.extents() + b.now.extents();
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) < 1e-9f) {
            if (std::fabs(p[i]) > e[i]) return false;
            continue;
        }
        float ta = (-e[i] - p[i]) / v[i];
        float tb = (e[i] - p[i]) / v[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const Collider::Shape sa = a.collider->shape(), sb = b.collider->shape();
    if (sa == Collider::Shape::Box && sb == Collider::Shape::Box) return true;

    if (sa == Collider::Shape::Sphere && sb == Collider::Shape::Sphere) {
        const float r = a.now.extents().x + b.now.extents().x;
        const float vv = glm::dot(v, v);
        float t = vv > 0 ? glm::clamp(-glm::dot(p, v) / vv, t0, t1) : t0;
        Vec3 d = p + v * t;
        return glm::dot(d, d) <= r * r;
    }

    // Sphere against box: the distance from a point moving on a line to a box is convex in
    // time, so a ternary search over the boxes' overlap interval finds the closest approach.
    const Entry& s = sa == Collider::Shape::Sphere ? a : b;
    const Entry& box = sa == Collider::Shape::Sphere ? b : a;
    const float r = s.now.extents().x;
    const Vec3 rel = s.motion - box.motion;
    const Vec3 sEnd = s.now.center();
    // In the box's frame at the end of the step, the sphere moves from sEnd - rel to sEnd.
    auto dist = [&](float t) { return distanceSqToBox(sEnd - rel * (1 - t), box.now); };
    float lo = t0, hi = t1;
    for (int k = 0; k < 24 && hi - lo > 1e-5f; ++k) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist(m1) <= dist(m2))
            hi = m2;
        else
            lo = m1;
    }
    return dist((lo + hi) * 0.5f) <= r * r || dist(t0) <= r * r || dist(t1) <= r * r;
}

void Physics::step() {
    if (m_needsCompaction) compact();

    const float maxSweepSq = m_maxSweepDistance * m_maxSweepDistance;
    for (Entry& e : m_entries) {
        const Bounds b = e.collider->worldBounds();
        const Vec3 c = b.center();
        Vec3 motion = c - e.prevCenter;
        if (e.fresh || glm::dot(motion, motion) > maxSweepSq) motion = Vec3(0);
        e.fresh = false;
        e.prevCenter = c;
        e.now = b;
        e.motion = motion;
        e.swept = merged(b, translated(b, -motion));
    }

    // Sort-and-sweep along the road axis. The order barely changes between frames, so an
    // insertion sort of the persistent array is close to linear.
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        if (m_entries[i - 1].swept.min.z <= m_entries[i].swept.min.z) continue;
        Entry tmp = m_entries[i];
        std::size_t j = i;
        while (j > 0 && m_entries[j - 1].swept.min.z > tmp.swept.min.z) {
            m_entries[j] = m_entries[j - 1];
            --j;
        }
        m_entries[j] = tmp;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].collider->m_slot = static_cast<std::int32_t>(i);

    m_nowTouching.clear();
    m_enters.clear();
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& a = m_entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const Entry& b = m_entries[j];
            if (b.swept.min.z > a.swept.max.z) break;
            if (!a.swept.intersects(b.swept)) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            if (!touches(a, b)) continue;
            const std::uint64_t key = pairKey(a.id, b.id);
            m_nowTouching.push_back(key);
            if (!std::binary_search(m_touching.begin(), m_touching.end(), key))
                m_enters.push_back({a.handle, b.handle});
        }
    }
    std::sort(m_nowTouching.begin(), m_nowTouching.end());
    m_touching.swap(m_nowTouching);

    // Enter calls may deactivate or destroy anything, including either side: every call
    // re-checks both through their handles.
    for (std::size_t k = 0; k < m_enters.size(); ++k) {
        Collider* a = m_enters[k].a.get();
        Collider* b = m_enters[k].b.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        // An object already on its way out (a coin just collected) takes no further contacts.
        if (a->gameObject().destroyRequested() || b->gameObject().destroyRequested()) continue;
        dispatch(*a, *b, m_enters[k].b);
        a = m_enters[k].a.get();
        b = m_enters[k].b.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        dispatch(*b, *a, m_enters[k].a);
    }
    m_enters.clear();
}

void Physics::dispatch(Collider& self, Collider& /*other*/, Weak<Collider> otherHandle) {
    Weak<Collider> selfHandle(&self);
    Weak<GameObject> obj(&self.gameObject());
    for (std::size_t i = 0;; ++i) {
        GameObject* o = obj.get();
        Collider* other = otherHandle.get();
        Collider* me = selfHandle.get();
        if (!o || !other || !me || !other->isActiveAndEnabled() || !me->isActiveAndEnabled()) return;
        if (i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled()) c->onContactEnter(*other);
    }
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance) const {
    const float len = glm::length(ray.direction);
    if (!(len > 0)) return std::nullopt;
    Ray r{ray.origin, ray.direction / len};
    std::optional<RaycastHit> best;
    for (const Entry& e : m_entries) {
        Collider* c = e.collider;
        if (!c || !c->isActiveAndEnabled()) continue;
        const float limit = best ? best->distance : maxDistance;
        if (auto t = c->intersectRay(r, limit)) {
            if (!best || *t < best->distance) best = RaycastHit{c, r.getPoint(*t), *t};
        }
    }
    return best;
}

}  // namespace lh
