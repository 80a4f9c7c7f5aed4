/*
 * Builds mesh data on the CPU, runs the particle simulation and keeps the list of enabled lights.
 * Shapes are gathered in a Builder, then copied into a Mesh through its setters, each of which
 * raises the version and marks the cached bounds stale. A particle system goes from awake (pool
 * and random state) through play to a simulate step per update, which ages and moves particles
 * before it emits new ones. Two process-wide stores outlive single objects: the spare particle and
 * burst lists, and the live lights. Both are changed without locking, so components must be
 * created, enabled and destroyed on one thread.
 */
#include "platform/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace lh {

// ---------------------------------------------------------------- Mesh

void Mesh::setPositions(std::span<const Vec3> p) {
    // The span must not view this mesh's own list, because assign may overwrite or free what it is
    // reading. Nothing compares the length with the other lists, so the caller keeps the
    // per-vertex lists equally long.
    m_positions.assign(p.begin(), p.end());
    touch();
}
void Mesh::setNormals(std::span<const Vec3> n) {
    m_normals.assign(n.begin(), n.end());
    touch();
}
void Mesh::setUvs(std::span<const Vec2> uv) {
    m_uvs.assign(uv.begin(), uv.end());
    touch();
}
void Mesh::setColors(std::span<const Color> c) {
    m_colors.assign(c.begin(), c.end());
    touch();
}
void Mesh::setIndices(std::span<const std::uint32_t> i) {
    m_indices.assign(i.begin(), i.end());
    touch();
}

void Mesh::clear() {
    m_positions.clear();
    m_normals.clear();
    m_uvs.clear();
    m_colors.clear();
    m_indices.clear();
    touch();
}

// Vertices that share an index get one blended normal, while duplicated positions, as along a
// seam, are averaged separately. Since this ends in touch(), a factory shape loses its recipe even
// though its positions are unchanged.
void Mesh::recalculateNormals() {
    m_normals.assign(m_positions.size(), Vec3(0));
    // Written as t + 2 < size because size() - 2 would wrap to a huge value on an empty list. One
    // or two leftover indices at the end are ignored.
    for (std::size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        std::uint32_t a = m_indices[t], b = m_indices[t + 1], c = m_indices[t + 2];
        // A triangle naming a missing vertex is passed over whole, so it adds nothing to its valid
        // corners either.
        if (a >= m_positions.size() || b >= m_positions.size() || c >= m_positions.size()) continue;
        // Unnormalised cross product: larger triangles weigh more.
        Vec3 n = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
        m_normals[a] += n;
        m_normals[b] += n;
        m_normals[c] += n;
    }
    for (Vec3& n : m_normals) {
        float len = glm::length(n);
        // Vertices with no triangle, or only degenerate ones, have a sum near zero. Dividing by
        // that length would give NaN or noise, so they point up instead.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
    touch();
}

// Computed on the first call after an edit and cached until the next touch(). That call writes
// mutable members from a const method, so two threads must not make it at once. An empty mesh
// yields a default Bounds.
Bounds Mesh::bounds() const {
    if (m_boundsDirty) {
        m_boundsDirty = false;
        if (m_positions.empty()) {
            m_bounds = Bounds{};
        } else {
            Vec3 lo = m_positions[0], hi = m_positions[0];
            for (const Vec3& p : m_positions) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            m_bounds = Bounds{lo, hi};
        }
    }
    return m_bounds;
}

// ---------------------------------------------------------------- MeshFactory

namespace {

constexpr float kPi = 3.14159265358979f;

// Gathers one shape's vertices and triangles. Positions, normals and uvs are pushed together by
// vertex(), so one index is valid in all three, and several parts can be added one after another.
struct Builder {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& t) {
        pos.push_back(p);
        // Callers may pass a normal of any length except zero, which would normalise to NaN; the
        // cone relies on this.
        nrm.push_back(glm::normalize(n));
        uv.push_back(t);
        return static_cast<std::uint32_t>(pos.size() - 1);
    }
    // Counter-clockwise seen from the side the normal points to.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        idx.push_back(a);
        idx.push_back(b);
        idx.push_back(c);
    }
    // Corners go round the edge in order; the split runs along the a–c diagonal, and both
    // triangles keep the winding of the four corners.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A grid of (cols+1) x (rows+1) vertices from a surface function; surf(u, v) gives the
    // position and normal. The front face is the side d/du x d/dv points to; `flip` turns it
    // the other way.
    template <class F>
    void grid(int cols, int rows, F surf, bool flip = false) {
        // Indices are offset by the vertices already present, so a grid can follow other parts in
        // the same Builder.
        std::uint32_t base = static_cast<std::uint32_t>(pos.size());
        for (int r = 0; r <= rows; ++r) {
            // The inclusive bound adds a closing column. On a round shape it repeats the first
            // column's positions but has u = 1, so the last cell's texture does not run backwards
            // from near 1 to 0.
            for (int c = 0; c <= cols; ++c) {
                float u = static_cast<float>(c) / static_cast<float>(cols);
                float v = static_cast<float>(r) / static_cast<float>(rows);
                auto [p, n] = surf(u, v);
                vertex(p, n, Vec2(u, v));
            }
        }
        // Vertices lie row by row, cols + 1 to a row: with cols = 2, at(1, 1) is base + 1 * 3 + 1
        // = base + 4.
        auto at = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (flip)
                    quad(at(c, r), at(c, r + 1), at(c + 1, r + 1), at(c + 1, r));
                else
                    quad(at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
            }
    }
    // A flat disc at height y facing up (+y) or down.
    void disc(float radius, float y, int segments, bool up) {
        Vec3 n(0, up ? 1.0f : -1.0f, 0);
        std::uint32_t centre = vertex(Vec3(0, y, 0), n, Vec2(0.5f, 0.5f));
        std::uint32_t first = static_cast<std::uint32_t>(pos.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float x = std::sin(a), z = std::cos(a);
            vertex(Vec3(x * radius, y, z * radius), n, Vec2(0.5f + x * 0.5f, 0.5f + z * 0.5f));
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = first + static_cast<std::uint32_t>(i), b = a + 1;
            // Going round by increasing angle turns from +z towards +x, which is clockwise seen
            // from above: swap for the upward face.
            if (up)
                tri(centre, a, b);
            else
                tri(centre, b, a);
        }
    }
    // The setters each call touch(), which resets the recipe. A factory that records one must
    // therefore do so after finish(), not before.
    MeshRef finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->setPositions(pos);
        m->setNormals(nrm);
        m->setUvs(uv);
        m->setIndices(idx);
        return m;
    }
};

// Direction round the y axis: angle a from +z towards +x.
Vec3 around(float a) { return Vec3(std::sin(a), 0, std::cos(a)); }

}  // namespace

MeshRef MeshFactory::box(const Vec3& size) {
    Builder b;
    Vec3 h = size * 0.5f;
    // Each face: normal, and two axes u, v with u x v = normal, so corners run anticlockwise.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // The product with h is per component, which scales the unit cube to the box. For size (2,
        // 4, 6), h is (1, 2, 3), and the first corner of the +x face is (1, -1, 1) * h = (1, -2,
        // 3).
        auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
        std::uint32_t a = b.vertex(corner(-1, -1), n, Vec2(0, 0));
        std::uint32_t c1 = b.vertex(corner(1, -1), n, Vec2(1, 0));
        std::uint32_t c2 = b.vertex(corner(1, 1), n, Vec2(1, 1));
        std::uint32_t d = b.vertex(corner(-1, 1), n, Vec2(0, 1));
        b.quad(a, c1, c2, d);
    }
    return b.finish("box");
}

MeshRef MeshFactory::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hh = height * 0.5f;
    b.grid(segments, 1, [&](float u, float v) {
        Vec3 d = around(u * 2 * kPi);
        return std::pair<Vec3, Vec3>(d * radius + Vec3(0, -hh + v * height, 0), d);
    });
    b.disc(radius, hh, segments, true);
    b.disc(radius, -hh, segments, false);
    MeshRef m = b.finish("cylinder");
    // Stores the clamped segment count, so the recipe describes the mesh that was really built.
    // Assigning the member directly avoids another touch(), which would wipe it.
    m->m_recipe = {Mesh::Recipe::Kind::Cylinder, radius, height, segments, 0};
    return m;
}

MeshRef MeshFactory::cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hh = height * 0.5f;
    // Side normals lean up by the slope of the side.
    float slope = radius / std::max(height, 1e-6f);
    b.grid(segments, 1, [&](float u, float v) {
        Vec3 d = around(u * 2 * kPi);
        Vec3 p = d * (radius * (1 - v)) + Vec3(0, -hh + v * height, 0);
        // The side runs outward by radius while dropping by height, and (1, radius / height) is
        // perpendicular to that. With radius 1 and height 2 the normal is d + (0, 0.5, 0). At the
        // tip the vertices share a point but keep separate normals.
        return std::pair<Vec3, Vec3>(p, d + Vec3(0, slope, 0));
    });
    b.disc(radius, -hh, segments, false);
    MeshRef m = b.finish("cone");
    m->m_recipe = {Mesh::Recipe::Kind::Cone, radius, height, segments, 0};
    return m;
}

// The grid's rows run from the bottom pole up to the top one. At least two rings are needed,
// because with one every vertex would sit on a pole and the shape would have no volume.
MeshRef MeshFactory::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    b.grid(segments, rings, [&](float u, float v) {
        float polar = kPi * (1 - v);  // v = 0 at the bottom pole
        Vec3 n = around(u * 2 * kPi) * std::sin(polar) + Vec3(0, std::cos(polar), 0);
        // Exact poles, so the triangles meeting there are cleanly degenerate.
        if (v <= 0 || v >= 1) n = Vec3(0, v <= 0 ? -1.0f : 1.0f, 0);
        return std::pair<Vec3, Vec3>(n * radius, n);
    });
    MeshRef m = b.finish("sphere");
    m->m_recipe = {Mesh::Recipe::Kind::Sphere, radius, 0, segments, rings};
    return m;
}

MeshRef MeshFactory::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    // Half the length of the straight part, and so the distance of each cap's centre from the
    // origin. Radius 0.5 and height 2 give 0.5, with the tips at ±1. A height below twice the
    // radius gives 0, leaving a sphere of that radius.
    float straight = std::max(height - 2 * radius, 0.0f) * 0.5f;
    // One grid: the lower half sphere, the straight part, the upper half sphere.
    int rows = rings * 2 + 1;
    b.grid(segments, rows, [&](float u, float v) {
        float row = v * static_cast<float>(rows);
        float polar, offset;
        if (row <= static_cast<float>(rings)) {
            polar = kPi - (kPi * 0.5f) * row / static_cast<float>(rings);
            offset = -straight;
        } else {
            float r = row - static_cast<float>(rings + 1);
            polar = kPi * 0.5f - (kPi * 0.5f) * std::max(r, 0.0f) / static_cast<float>(rings);
            offset = straight;
        }
        Vec3 n = around(u * 2 * kPi) * std::sin(polar) + Vec3(0, std::cos(polar), 0);
        if (v <= 0 || v >= 1) n = Vec3(0, v <= 0 ? -1.0f : 1.0f, 0);
        return std::pair<Vec3, Vec3>(n * radius + Vec3(0, offset, 0), n);
    });
    return b.finish("capsule");
}

MeshRef MeshFactory::quad(float width, float height) {
    Builder b;
    float w = width * 0.5f, h = height * 0.5f;
    Vec3 n(0, 0, -1);
    // Seen from -z, +x is to the right.
    std::uint32_t a = b.vertex(Vec3(-w, -h, 0), n, Vec2(0, 0));
    std::uint32_t c1 = b.vertex(Vec3(w, -h, 0), n, Vec2(1, 0));
    std::uint32_t c2 = b.vertex(Vec3(w, h, 0), n, Vec2(1, 1));
    std::uint32_t d = b.vertex(Vec3(-w, h, 0), n, Vec2(0, 1));
    // The order a, d, c2, c1 goes up first and then across, so the cross product of the edges
    // points to -z and agrees with n.
    b.quad(a, d, c2, c1);
    return b.finish("quad");
}

MeshRef MeshFactory::plane(float width, float depth, int cellsX, int cellsZ) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    Builder b;
    b.grid(cellsX, cellsZ, [&](float u, float v) {
        return std::pair<Vec3, Vec3>(Vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), Vec3(0, 1, 0));
    }, true);
    return b.finish("plane");
}

// radius reaches from the centre to the middle of the tube, so the outer edge is at radius + tube:
// 0.65 for the default 0.5 and 0.15. v = 0 starts on that outer edge.
MeshRef MeshFactory::torus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    Builder b;
    b.grid(segments, sides, [&](float u, float v) {
        Vec3 d = around(u * 2 * kPi);
        float a = v * 2 * kPi;
        Vec3 n = d * std::cos(a) + Vec3(0, std::sin(a), 0);
        return std::pair<Vec3, Vec3>(d * radius + n * tube, n);
    });
    return b.finish("torus");
}

// ---------------------------------------------------------------- Renderer

Material& Renderer::material() {
    // The second test covers a renderer with no material, including one given null through
    // setMaterial(), which then gets a default one. The returned reference is good only until this
    // renderer's material is replaced.
    if (!m_ownsInstance || !m_material) {
        m_material = m_material ? m_material->clone() : std::make_shared<Material>();
        m_ownsInstance = true;
    }
    return *m_material;
}

Color Renderer::color() const { return m_material ? m_material->color : Color(); }

// Goes through material(), so the first call detaches this renderer from a shared material and the
// others using it keep their colour. Reading color() never makes a copy.
void Renderer::setColor(const Color& c) { material().color = c; }

Transform& SkinnedMeshRenderer::drawTransform() const {
    if (GameObject* root = m_rootBone.get()) return root->transform();
    return transform();
}

// ---------------------------------------------------------------- ParticleSystem

namespace {

// The lists of effects taken apart, capacity kept, for the next effects made: puffs and
// explosions come and go all through a run without allocating.
struct SpareParticleLists {
    // Both outer lists are reserved once and the destructor checks for room before pushing, so
    // handing a list back never makes them grow. Beyond that capacity, lists are simply freed.
    static constexpr std::size_t kKeep = 256;
    std::vector<std::vector<ParticleSystem::Particle>> particles;
    std::vector<std::vector<ParticleSystem::Burst>> bursts;
    SpareParticleLists() {
        particles.reserve(kKeep);
        bursts.reserve(kKeep);
    }
};

// The ParticleSystem constructor calls this, so the store is complete before any system built by
// it is, and outlives even such systems with static lifetime.
SpareParticleLists& spareParticleLists() {
    static SpareParticleLists s;
    return s;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    auto& b = spareParticleLists().bursts;
    if (!b.empty()) {
        // Kept lists were cleared before storing, so this takes over only capacity and bursts
        // still starts empty.
        bursts.swap(b.back());
        b.pop_back();
    }
}

ParticleSystem::~ParticleSystem() {
    SpareParticleLists& sp = spareParticleLists();
    // A copy that never woke (made up front to ready the memory) leaves a list of its size.
    if (m_particles.capacity() == 0 && maxParticles > 0 && sp.particles.size() < sp.particles.capacity())
        m_particles.reserve(static_cast<std::size_t>(maxParticles));
    if (m_particles.capacity() > 0 && sp.particles.size() < sp.particles.capacity()) {
        m_particles.clear();
        sp.particles.push_back(std::move(m_particles));
    }
    if (bursts.capacity() > 0 && sp.bursts.size() < sp.bursts.capacity()) {
        bursts.clear();
        sp.bursts.push_back(std::move(bursts));
    }
}

// Sizes the pool to maxParticles, from a kept list that is large enough where there is one.
void ParticleSystem::sizePool() {
    const auto n = static_cast<std::size_t>(std::max(maxParticles, 0));
    auto& spare = spareParticleLists().particles;
    if (m_particles.capacity() < n) {
        // The smallest kept list that is large enough, so big effects find theirs.
        std::size_t best = spare.size();
        for (std::size_t i = 0; i < spare.size(); ++i)
            if (spare[i].capacity() >= n && (best == spare.size() || spare[i].capacity() < spare[best].capacity()))
                best = i;
        if (best < spare.size()) {
            // The swap leaves this system's old, too small storage in the chosen slot. That slot
            // then trades places with the last and is popped, which avoids shifting the rest.
            // Needing 64 with capacities 128, 64 and 256 kept, the middle one is taken and 128 and
            // 256 remain.
            m_particles.swap(spare[best]);
            spare[best].swap(spare.back());
            spare.pop_back();
        }
    }
    // Allocates only if no kept list was large enough. Every slot is reset, so this must not run
    // while live particles matter.
    m_particles.assign(n, Particle{});
}

void ParticleSystem::awake() {
    sizePool();
    m_rng = seed != 0 ? seed : 0x9E3779B9u ^ (gameObject().handleIndex() * 2654435761u);
    // Zero must be avoided because xorshift maps it to itself, and random01() would return 0
    // forever.
    if (m_rng == 0) m_rng = 1;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    // A pooled effect comes back fresh: nothing of its last use hangs in the air.
    stop(true);
}

// Restarts the emission cycle from its beginning but leaves live particles and the random state
// alone, so a replay continues the random stream. A changed maxParticles is taken up here only
// when no particle is alive.
void ParticleSystem::play() {
    // Played before it woke (a template being configured): size the pool now.
    if (m_particles.size() != static_cast<std::size_t>(std::max(maxParticles, 0)) && m_count == 0) sizePool();
    m_playing = true;
    m_elapsed = 0;
    m_emitCarry = 0;
    m_nextBurst = 0;
}

void ParticleSystem::stop(bool clearAll) {
    m_playing = false;
    if (clearAll) clear();
}

// The slots keep their old contents; spawnOne() writes every field of a slot before it counts
// again.
void ParticleSystem::clear() { m_count = 0; }

// Works whether or not the system is playing. A zero or negative count does nothing, and before
// the pool has been sized every particle is dropped.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawnOne();
}

float ParticleSystem::random01() {
    // xorshift32: the effects' own stream.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives values from 0 up to but not
    // including 1.
    return static_cast<float>(m_rng >> 8) * (1.0f / 16777216.0f);
}

// Each spawned particle takes six draws from random01(), in a fixed order for either shape.
// Adding, removing or reordering draws changes how every seeded effect looks. A particle dropped
// for lack of room takes none.
void ParticleSystem::spawnOne() {
    if (m_count >= static_cast<int>(m_particles.size())) return;  // pool full: dropped
    Particle& p = m_particles[static_cast<std::size_t>(m_count++)];
    const Transform& t = transform();
    Vec3 dirLocal;
    Vec3 offsetLocal;
    if (shape == Shape::Sphere) {
        // Uniform direction on the sphere.
        float z = random01() * 2 - 1;
        float a = random01() * 2 * kPi;
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dirLocal = Vec3(r * std::cos(a), r * std::sin(a), z);
        // The distance is uniform along the radius, not through the volume, so particles start
        // denser near the centre.
        offsetLocal = dirLocal * (radius * random01());
    } else {
        float half = coneAngleDeg * kDeg2Rad;
        float tilt = half * std::sqrt(random01());
        float a = random01() * 2 * kPi;
        dirLocal = Vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
        // The square root spreads starts evenly over the disc's area: a draw of 0.25 gives half
        // the radius, which encloses a quarter of the area. The angle a is shared with the
        // direction, so a particle starting on one side also leans to that side.
        float rr = radius * std::sqrt(random01());
        offsetLocal = Vec3(rr * std::cos(a), rr * std::sin(a), 0);
    }
    Quat rot = t.rotation();
    // Only the emitter's rotation and position are applied, so its scale does not change the
    // emitter radius or the speed.
    p.position = t.position() + rot * offsetLocal;
    float speed = startSpeed + speedRandom * (random01() * 2 - 1);
    p.velocity = rot * dirLocal * speed;
    p.age = 0;
    // The floor keeps a large lifetimeRandom from giving a zero or negative lifetime.
    p.lifetime = std::max(startLifetime + lifetimeRandom * (random01() * 2 - 1), 0.001f);
    p.size = std::max(startSize + sizeRandom * (random01() * 2 - 1), 0.0f);
    p.color = startColor;
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    // Age and move the live ones; a dead particle takes the last live one's place.
    const Vec3 gravity(0, -9.81f * gravityModifier, 0);
    // The floor stops a strong drag or a long step from reversing the velocity. Drag 2 over 0.1 s
    // keeps 0.8 of the speed.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = m_particles[static_cast<std::size_t>(--m_count)];
            // i stays put, because the particle just moved into this slot has not been aged or
            // moved yet in this step.
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    // Comes after the ageing loop, so particles already in the air finish their lives once the
    // system has stopped. New ones are emitted below and so first age in the next step.
    if (!m_playing) return;
    float cycleStart = m_elapsed;
    m_elapsed += dt;
    // Bursts due by now (the list is in time order).
    while (m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_elapsed) emit(bursts[m_nextBurst++].count);
    float emitSeconds = dt;
    // A one-shot effect emits only for the part of the step inside its duration. With duration 1,
    // a step of 0.1 from 0.95 counts as 0.05 s, which at 100 per second is 5 particles and not 10.
    if (!looping && m_elapsed > duration) emitSeconds = std::max(0.0f, duration - cycleStart);
    m_emitCarry += emissionRate * emitSeconds;
    // The small allowance keeps 20 per second for half a second at 10, not 9.999.
    int n = static_cast<int>(m_emitCarry + 1e-3f);
    // The fraction carries over so that low rates work at short steps. At 10 per second and 0.016
    // s a step adds 0.16; the seventh reaches 1.12, emits one and leaves 0.12.
    m_emitCarry -= static_cast<float>(n);
    emit(n);
    if (m_elapsed >= duration) {
        if (looping) {
            // Keeps the overshoot so that loops do not drift: 1.05 with duration 1 becomes 0.05. A
            // burst at time 0 then fires in the next step. The floor on the divisor avoids fmod by
            // zero, which is NaN.
            m_elapsed = std::fmod(m_elapsed, std::max(duration, 1e-3f));
            m_nextBurst = 0;
        } else {
            m_playing = false;
        }
    }
}

// ---------------------------------------------------------------- Light

namespace {
std::vector<Light*>& liveLights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

// Repeats the removal in onDisable() so that no dangling pointer can stay in the list however the
// light ends. It does nothing if the light is already gone from it.
Light::~Light() {
    auto& l = liveLights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// Appends without looking for a duplicate. A light that is disabled and enabled again moves to the
// back, which can change which one sun() finds first.
void Light::onEnable() { liveLights().push_back(this); }

void Light::onDisable() {
    auto& l = liveLights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Vec3 Light::direction() const { return transform().forward(); }

// Without a current engine there is no scene to compare with, so the first directional light of
// any scene is returned.
Light* Light::sun() {
    // Lights of the current engine's scene only: the list is process-wide.
    const Scene* scene = Engine::hasCurrent() ? &Engine::current().scene() : nullptr;
    for (Light* l : liveLights())
        if (l->type == Type::Directional && (!scene || &l->scene() == scene)) return l;
    return nullptr;
}

// Holds enabled lights of all scenes, so callers must filter by scene themselves. Enabling or
// disabling a light while iterating would invalidate the iterators.
const std::vector<Light*>& Light::live() { return liveLights(); }

// These settings are static and persist from one scene to the next until reset. The values repeat
// the initialisers in the struct, so a changed default must be changed in both places.
void RenderSettings::reset() {
    ambientSkyColor = Color{0.35f, 0.3f, 0.45f, 1};
    ambientGroundColor = Color{0.15f, 0.12f, 0.18f, 1};
    ambientIntensity = 1;
    fog = true;
    fogColor = Color{0.25f, 0.18f, 0.35f, 1};
    fogDensity = 0.006f;
    clearColor = Color{0.1f, 0.07f, 0.16f, 1};
}

}  // namespace lh
