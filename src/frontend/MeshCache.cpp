#include "frontend/MeshCache.h"

#include "frontend/Gl.h"
#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace lh {

namespace {
constexpr int kFloatsPerVertex = 12;  // position, normal, uv, colour
}

bool MeshCache::isClosed(const Mesh& m) {
    const std::vector<Vec3>& pos = m.positions();
    const std::vector<std::uint32_t>& idx = m.indices();
    if (pos.empty() || idx.size() < 12 || idx.size() % 3 != 0) return false;
    // Corners are matched by place, not by index: a box's faces each have corners of their
    // own. Places are snapped to a fine grid so that a seam closed by sin(2 pi) still meets.
    Vec3 lo = pos[0], hi = pos[0];
    for (const Vec3& p : pos) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float cell = std::max(glm::length(hi - lo), 1e-6f) * 1e-5f;
    std::vector<std::int64_t> place(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const Vec3 q = (pos[i] - lo) / cell;
        const auto x = static_cast<std::int64_t>(std::lround(q.x)), y = static_cast<std::int64_t>(std::lround(q.y)),
                   z = static_cast<std::int64_t>(std::lround(q.z));
        place[i] = (x * 1000003 + y) * 1000033 + z;
    }
    // Each directed edge of the front faces, and the same edge reversed: a closed mesh pairs
    // every one with exactly one of the other.
    std::vector<std::pair<std::int64_t, std::int64_t>> edges, twins;
    edges.reserve(idx.size());
    twins.reserve(idx.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= pos.size() || idx[t + 1] >= pos.size() || idx[t + 2] >= pos.size()) return false;
        const std::int64_t c[3] = {place[idx[t]], place[idx[t + 1]], place[idx[t + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // no area: nothing to see
        for (int k = 0; k < 3; ++k) {
            edges.emplace_back(c[k], c[(k + 1) % 3]);
            twins.emplace_back(c[(k + 1) % 3], c[k]);
        }
    }
    if (edges.empty()) return false;
    // Wound outwards: corners anticlockwise seen from outside (as the mesh factory builds them)
    // enclose a positive volume. A solid wound the other way round would lose its outside to
    // the culling, so it is not called closed.
    double volume = 0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::dvec3 a(pos[idx[t]] - lo), b(pos[idx[t + 1]] - lo), c(pos[idx[t + 2]] - lo);
        volume += glm::dot(a, glm::cross(b, c));
    }
    if (!(volume > 0)) return false;
    std::sort(edges.begin(), edges.end());
    std::sort(twins.begin(), twins.end());
    return edges == twins && std::adjacent_find(edges.begin(), edges.end()) == edges.end();
}

MeshCache::~MeshCache() {
    for (auto& [key, e] : m_entries) {
        release(e.gpu);
        for (Gpu& c : e.coarse) release(c);
    }
}

void MeshCache::release(Gpu& g) {
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g = Gpu{};
}

void MeshCache::upload(const Mesh& m, Gpu& g) {
    const std::size_t n = m.vertexCount();
    Vec3 lo(0), hi(0);
    if (n > 0) lo = hi = m.positions()[0];
    for (const Vec3& p : m.positions()) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    g.centre = (lo + hi) * 0.5f;
    g.radius = glm::length(hi - lo) * 0.5f;
    m_scratch.assign(n * kFloatsPerVertex, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &m_scratch[i * kFloatsPerVertex];
        const Vec3 p = m.positions()[i];
        const Vec3 nn = i < m.normals().size() ? m.normals()[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < m.uvs().size() ? m.uvs()[i] : Vec2(0);
        const Color c = i < m.colors().size() ? m.colors()[i] : Color();
        const float vals[kFloatsPerVertex] = {p.x,  p.y,  p.z, nn.x, nn.y, nn.z,
                                              uv.x, uv.y, c.r, c.g,  c.b,  c.a};
        std::copy(vals, vals + kFloatsPerVertex, v);
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float)), m_scratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)),
                 m.indices().data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<int>(m.indices().size());
    g.closed = isClosed(m);
}

MeshCache::Gpu& MeshCache::get(const std::shared_ptr<Mesh>& mesh) {
    Entry& e = m_entries[mesh.get()];
    // A different (or dead) mesh at the same address, or a changed one: upload again. The
    // owner comparison tells the same mesh without taking a reference to it.
    const bool same = !e.mesh.owner_before(mesh) && !mesh.owner_before(e.mesh) && !e.mesh.expired();
    if (!same || e.version != mesh->version()) {
        e.mesh = mesh;
        upload(*mesh, e.gpu);
        e.version = mesh->version();
        for (Gpu& c : e.coarse) release(c);
    }
    return e.gpu;
}

Mesh::Recipe MeshCache::coarser(const Mesh::Recipe& r, int level) {
    Mesh::Recipe c = r;
    c.segments = std::max(r.segments >> level, std::min(r.segments, 6));
    if (r.kind == Mesh::Recipe::Kind::Sphere) c.rings = std::max(r.rings >> level, std::min(r.rings, 3));
    return c;
}

float MeshCache::outlineGap(const Mesh::Recipe& r) {
    constexpr float kPi = 3.14159265358979f;
    if (r.kind == Mesh::Recipe::Kind::None || r.segments < 3) return 0;
    // A chord across an arc of angle a lies 1 - cos(a / 2) of the radius inside it. Round a
    // cylinder or a cone the chords span one segment; on a sphere the longest is the diagonal
    // of a cell across the equator, a segment round and a ring up.
    const float around = 2 * kPi / static_cast<float>(r.segments);
    if (r.kind != Mesh::Recipe::Kind::Sphere || r.rings < 2) return 1 - std::cos(around * 0.5f);
    const float half = kPi / (2 * static_cast<float>(r.rings));  // half a ring's angle
    const float cosChord = std::cos(half) * std::cos(half) * std::cos(around) - std::sin(half) * std::sin(half);
    return 1 - std::cos(std::acos(std::clamp(cosChord, -1.0f, 1.0f)) * 0.5f);
}

int MeshCache::levelFor(const Mesh::Recipe& r, float radiusPixels, float pixels) {
    if (r.kind == Mesh::Recipe::Kind::None) return 0;
    int level = 0;
    for (int l = 1; l <= kCoarseLevels; ++l) {
        const Mesh::Recipe c = coarser(r, l), before = coarser(r, l - 1);
        if (c.segments == before.segments && c.rings == before.rings) break;
        if (outlineGap(c) * radiusPixels > pixels) break;
        level = l;
    }
    return level;
}

MeshCache::Gpu* MeshCache::coarse(const std::shared_ptr<Mesh>& mesh, int level) {
    if (level < 1 || level > kCoarseLevels) return nullptr;
    const Mesh::Recipe& r = mesh->recipe();
    if (r.kind == Mesh::Recipe::Kind::None) return nullptr;
    auto it = m_entries.find(mesh.get());
    if (it == m_entries.end()) return nullptr;
    Gpu& g = it->second.coarse[level - 1];
    if (g.count > 0) return &g;
    const Mesh::Recipe c = coarser(r, level), before = coarser(r, level - 1);
    if (c.segments == before.segments && c.rings == before.rings) return nullptr;
    const MeshRef made = make(c);
    if (!made) return nullptr;
    upload(*made, g);
    return &g;
}

MeshRef MeshCache::make(const Mesh::Recipe& r) {
    switch (r.kind) {
        case Mesh::Recipe::Kind::Cylinder:
            return MeshFactory::cylinder(r.radius, r.height, r.segments);
        case Mesh::Recipe::Kind::Cone:
            return MeshFactory::cone(r.radius, r.height, r.segments);
        case Mesh::Recipe::Kind::Sphere:
            return MeshFactory::sphere(r.radius, r.segments, r.rings);
        case Mesh::Recipe::Kind::None:
            break;
    }
    return nullptr;
}

void MeshCache::sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.mesh.expired()) {
            release(it->second.gpu);
            for (Gpu& c : it->second.coarse) release(c);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lh
