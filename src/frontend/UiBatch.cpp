/*
 * Collects triangles in a CPU list and draws them in batches that share one texture and blend
 * mode. Each shape first asks for its state, then appends vertices; the list is drawn when that
 * state changes, when it is full, or when the pass ends. Submission order is kept, so later shapes
 * cover earlier ones. init must succeed before the first pass, and begin discards vertices not yet
 * drawn, so a pass has to finish with end.
 */
#include "frontend/UiBatch.h"

#include <algorithm>
#include <cstddef>

#include "frontend/Gl.h"

namespace lh {

namespace {

// Room for 8192 quads of six vertices; use() flushes before the list would grow past it.
constexpr std::size_t kMaxVertices = 6 * 8192;

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    // Coverage textures (the font) keep their shape in the red channel.
    if (vKind > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
}
)";

// Plain colour (the white texture): nothing to sample.
const char* kSolidFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace

// The GL context must still be current here. Names stay zero until init creates them, and the
// first one stands for the whole ring because glGen fills it in one call.
UiBatch::~UiBatch() {
    if (m_vbo[0]) glDeleteBuffers(kRing, m_vbo);
    if (m_vao[0]) glDeleteVertexArrays(kRing, m_vao);
    if (m_white) glDeleteTextures(1, &m_white);
}

bool UiBatch::init(std::string& error) {
    if (!m_program.build(kVertex, kFragment, error)) return false;
    if (!m_solid.build(kVertex, kSolidFragment, error)) return false;
    m_uMatrix = m_program.uniform("uMatrix");
    m_uSolidMatrix = m_solid.uniform("uMatrix");
    m_program.use();
    glUniform1i(m_program.uniform("uTex"), 0);
    glGenVertexArrays(kRing, m_vao);
    glGenBuffers(kRing, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    for (int i = 0; i < kRing; ++i) {
        glBindVertexArray(m_vao[i]);
        // glVertexAttribPointer records the buffer bound at that moment, so each pair is bound
        // together. The link is to the buffer's name, so flush() can give it new storage without
        // repeating this.
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, kind)));
    }
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_vertices.reserve(kMaxVertices);
    return true;
}

void UiBatch::begin(int windowW, int windowH) {
    const float w = static_cast<float>(windowW > 0 ? windowW : 1),
                h = static_cast<float>(windowH > 0 ? windowH : 1);
    // Maps 0..w and 0..h to -1..1: in a window 800 wide, x = 400 becomes 400 * 2 / 800 - 1 = 0. A
    // zero or negative size counts as 1 to keep the division finite.
    Mat4 m(1.0f);
    m[0][0] = 2.0f / w;
    m[1][1] = 2.0f / h;
    m[3][0] = -1;
    m[3][1] = -1;
    begin(m, false);
}

void UiBatch::begin(const Mat4& toClip, bool depthTest) {
    m_matrix = toClip;
    m_depthTest = depthTest;
    m_vertices.clear();
    // use() swaps texture 0 for the white one, so the first shape of a pass sees a change and sets
    // its state afresh.
    m_texture = 0;
    m_opaque = false;
}

void UiBatch::use(unsigned texture, bool opaque) {
    if (texture == 0) texture = m_white;
    // Only plain colour counts as opaque: a texture may hold alpha anywhere.
    opaque = opaque && texture == m_white;
    // Pending vertices must be drawn under the old state before it is replaced. Six is the most
    // one shape adds, so a full list is emptied before a quad and not in the middle of it.
    if (texture != m_texture || opaque != m_opaque || m_vertices.size() + 6 > kMaxVertices) {
        flush();
        m_texture = texture;
        m_opaque = opaque;
    }
}

void UiBatch::flush() {
    if (m_vertices.empty()) return;
    if (m_depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Elements are hidden by the scene but write no depth, so those lying in one plane cannot
        // reject one another.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
    // Opaque colour over anything blends to itself: the rasteriser is spared reading and
    // mixing what lies under it.
    if (m_opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (m_texture == m_white) {
        m_solid.use();
        glUniformMatrix4fv(m_uSolidMatrix, 1, GL_FALSE, &m_matrix[0][0]);
    } else {
        m_program.use();
        glUniformMatrix4fv(m_uMatrix, 1, GL_FALSE, &m_matrix[0][0]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
    }
    m_ring = (m_ring + 1) % kRing;
    glBindVertexArray(m_vao[m_ring]);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo[m_ring]);
    // Each buffer grows to the largest batch it has carried (a software rasteriser keeps every
    // buffer in memory, so sixteen of the largest size from the start cost 28 MB), by at least
    // half again, so that a steady frame soon asks for no new storage.
    std::size_t& capacity = m_capacity[m_ring];
    if (m_vertices.size() > capacity) {
        // use() keeps the batch within kMaxVertices, so the cap cannot cut below what is needed.
        // From empty, 6 vertices get room for 256; a later batch of 300 gets 256 + 128 + 256 =
        // 640.
        capacity = std::min(std::max(m_vertices.size(), capacity + capacity / 2 + 256), kMaxVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                    m_vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    glBindVertexArray(0);
    // The mask also governs glClear, so leaving it off would stop the next depth clear.
    glDepthMask(GL_TRUE);
    m_vertices.clear();
    ++m_drawCalls;
}

void UiBatch::quad(unsigned texture, Kind kind, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c) {
    const Vec2 p[4] = {p0, Vec2(p1.x, p0.y), p1, Vec2(p0.x, p1.y)};
    const Vec2 uv[4] = {uv0, Vec2(uv1.x, uv0.y), uv1, Vec2(uv0.x, uv1.y)};
    quad4(texture, kind, p, uv, c);
}

// use() comes before the first push_back because it may flush and clear the list. The quad becomes
// two triangles sharing the diagonal from corner 0 to corner 2.
void UiBatch::quad4(unsigned texture, Kind kind, const Vec2 p[4], const Vec2 uv[4], const Color& c) {
    use(texture, kind == Kind::Rgba && c.a >= 1.0f);
    const float k = static_cast<float>(kind);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) m_vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, k});
}

void UiBatch::quad4(unsigned texture, Kind kind, const Vec2 p[4], const Vec2 uv[4], const Color c[4]) {
    // One translucent corner is enough to need blending, because alpha is interpolated across the
    // quad.
    use(texture, kind == Kind::Rgba && c[0].a >= 1.0f && c[1].a >= 1.0f && c[2].a >= 1.0f && c[3].a >= 1.0f);
    const float k = static_cast<float>(kind);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        m_vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c[i].r, c[i].g, c[i].b, c[i].a, k});
}

void UiBatch::triangle(unsigned texture, Kind kind, const Vec2 p[3], const Vec2 uv[3], const Color& c) {
    use(texture, kind == Kind::Rgba && c.a >= 1.0f);
    const float k = static_cast<float>(kind);
    for (int i = 0; i < 3; ++i)
        m_vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a, k});
}

}  // namespace lh
