#include "frontend/MeshCache.h"

#include "frontend/Gl.h"
#include "platform/Render.h"

namespace lh {

namespace {
constexpr int kFloatsPerVertex = 12;  // position, normal, uv, colour
}

MeshCache::~MeshCache() {
    for (auto& [key, e] : m_entries) release(e.gpu);
}

void MeshCache::release(Gpu& g) {
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g = Gpu{};
}

void MeshCache::upload(const Mesh& m, Entry& e) {
    const std::size_t n = m.vertexCount();
    Vec3 lo(0), hi(0);
    if (n > 0) lo = hi = m.positions()[0];
    for (const Vec3& p : m.positions()) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    e.gpu.centre = (lo + hi) * 0.5f;
    e.gpu.radius = glm::length(hi - lo) * 0.5f;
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
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
    }
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float)), m_scratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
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
    e.gpu.count = static_cast<int>(m.indices().size());
    e.version = m.version();
}

const MeshCache::Gpu& MeshCache::get(const std::shared_ptr<Mesh>& mesh) {
    Entry& e = m_entries[mesh.get()];
    // A different (or dead) mesh at the same address, or a changed one: upload again.
    if (e.mesh.expired() || e.mesh.lock() != mesh || e.version != mesh->version()) {
        e.mesh = mesh;
        upload(*mesh, e);
    }
    return e.gpu;
}

void MeshCache::sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.mesh.expired()) {
            release(it->second.gpu);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lh
