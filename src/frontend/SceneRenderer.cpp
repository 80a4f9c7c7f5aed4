#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <string>

#include "frontend/Gl.h"
#include "platform/Render.h"

namespace lh {

namespace {

constexpr std::size_t kMaxBillboards = 4096;
// A box's indices: meshes with no more are flat surfaces (boxes, planes, quads).
constexpr int kFlatIndices = 36;

// The values every surface shares in a frame, in one buffer (std140: each vec3 takes a vec4).
const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    vec4 uCamPos;
    vec4 uSunDir;    // the way the sunlight travels
    vec4 uSunColor;
    vec4 uSky;       // ambient from above
    vec4 uGround;    // ambient from below
    vec4 uRim;       // the neon edge light, at its strength
    vec4 uFog;       // colour; a: density squared times log2(e), for exp2 of the squared distance
};
)";

struct FrameBlock {
    Mat4 viewProj;
    Vec4 camPos, sunDir, sunColor, sky, ground, rim, fog;
};

// The light that depends only on the surface's direction (the ambient and the sun) is worked
// out at the corners: the meshes are flat-faced boxes and planes for the most part, whose
// corners share one normal, so the picture is the same while the rasteriser does a third of
// the sums. What changes across a face, the edge light and the fog, stays per pixel: both
// come from the vector to the camera, which interpolates exactly (and dot(n, toCamera) with
// it), and the fog needs only its squared length.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission;
layout(location = 13) in vec4 iTexST;
// The surface colour, already lit by the ambient and the sun where it is lit (a texture's
// colour multiplies it per pixel), and its alpha.
out vec4 vColor;
flat out vec3 vEmission;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifndef UNLIT
out vec3 vToCam;
out vec2 vEdge;  // x: dot(normal, toCamera); y: 1 - |normal.y| (floors take no edge light)
#endif
void main() {
    vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vColor = iColor * aColor;
    vEmission = iEmission.rgb;
#ifdef TEXTURED
    vUv = aUv * iTexST.xy + iTexST.zw;
#endif
#ifndef UNLIT
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 light = mix(uGround.rgb, uSky.rgb, n.y * 0.5 + 0.5) + max(dot(n, -uSunDir.xyz), 0.0) * uSunColor.rgb;
    vColor.rgb *= light;
    vToCam = uCamPos.xyz - w.xyz;
    vEdge = vec2(dot(n, vToCam), 1.0 - abs(n.y));
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec4 vColor;
flat in vec3 vEmission;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifndef UNLIT
in vec3 vToCam;
in vec2 vEdge;
#endif
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
#ifdef UNLIT
    fragColor = vec4(base.rgb + vEmission, base.a);
#else
    float d2 = dot(vToCam, vToCam);
    // The neon edge light outlines walls and bodies seen edge-on.
    float edge = 1.0 - max(vEdge.x * inversesqrt(max(d2, 1e-8)), 0.0);
    vec3 c = base.rgb + (edge * edge * edge * vEdge.y) * uRim.rgb + vEmission;
    float fog = 1.0 - exp2(-uFog.a * d2);
    fragColor = vec4(mix(c, uFog.rgb, fog), base.a);
#endif
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUv);
}
)";

constexpr unsigned kFrameBinding = 0;

// Joins the program's Frame block to the one buffer, and its sampler to unit 0.
void bindShared(const GlProgram& p) {
    const unsigned block = glGetUniformBlockIndex(p.id(), "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id(), block, kFrameBinding);
    const int tex = p.uniform("uTex");
    if (tex >= 0) {
        p.use();
        glUniform1i(tex, 0);
    }
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (m_frameUbo) glDeleteBuffers(1, &m_frameUbo);
    if (m_instanceVbo) glDeleteBuffers(1, &m_instanceVbo);
    if (m_particleVbo[0]) glDeleteBuffers(kParticleRing, m_particleVbo);
    if (m_particleVao[0]) glDeleteVertexArrays(kParticleRing, m_particleVao);
}

bool SceneRenderer::program(int variant) {
    if (m_built[variant]) return m_lit[variant].id() != 0;
    // Built on first use: a screen that shows no unlit or textured surface compiles none.
    m_built[variant] = true;
    std::string defines;
    if (variant & kTextured) defines += "#define TEXTURED 1\n";
    if (variant & kUnlit) defines += "#define UNLIT 1\n";
    const std::string vertex = defines + kFrameBlock + kLitVertex;
    const std::string fragment = defines + kFrameBlock + kLitFragment;
    if (!m_lit[variant].build(vertex.c_str(), fragment.c_str(), m_buildError)) {
        // Said once; what it would have drawn stays away rather than the whole picture.
        if (variant != 0) std::cerr << "lanehound: a surface shader could not be built: " << m_buildError << '\n';
        return false;
    }
    bindShared(m_lit[variant]);
    return true;
}

bool SceneRenderer::init(std::string& error) {
    // The plain lit surface is the one every screen draws: a fault in the shaders shows here.
    if (!program(0)) {
        error = m_buildError;
        return false;
    }
    const std::string particleVertex = std::string(kFrameBlock) + kParticleVertex;
    if (!m_particles.build(particleVertex.c_str(), kParticleFragment, error)) return false;
    bindShared(m_particles);

    glGenBuffers(1, &m_frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, m_frameUbo);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, m_frameUbo);
    glGenBuffers(1, &m_instanceVbo);

    glGenVertexArrays(kParticleRing, m_particleVao);
    glGenBuffers(kParticleRing, m_particleVbo);
    const GLsizei stride = 9 * sizeof(float);
    for (int i = 0; i < kParticleRing; ++i) {
        glBindVertexArray(m_particleVao[i]);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    }
    glBindVertexArray(0);

    m_items.reserve(4096);
    m_opaque.reserve(4096);
    m_transparent.reserve(1024);
    m_instances.reserve(4096);
    m_runs.reserve(4096);
    m_billboards.reserve(kMaxBillboards);
    m_particleVerts.reserve(kMaxBillboards * 6 * 9);
    return true;
}

Mat4 SceneRenderer::viewMatrix(const Vec3& position, const Quat& rotation) {
    // The camera's own axes: right, up, forward (+z). World to camera is the inverse placement.
    const Mat4 placement = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(placement);
}

Mat4 SceneRenderer::projectionMatrix(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    // Left-handed: camera space looks along +z, which GL's clip space wants as -z.
    return glm::perspectiveLH_NO(fovYDeg * kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

void SceneRenderer::draw(const SceneView& view, const SceneLighting& light, float timeSeconds) {
    (void)timeSeconds;
    drawOpaque(view, light);
    drawTransparent(view);
}

namespace {

// The six planes of the view volume (inward normals), from the combined matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool outside(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

// The attributes of one copy, read once per copy (divisor 1) from the instance buffer.
void pointInstances(std::size_t base) {
    using I = SceneRenderer::Instance;
    const auto stride = static_cast<GLsizei>(sizeof(I));
    auto at = [base](std::size_t offset) {
        return reinterpret_cast<void*>(base * sizeof(I) + offset);
    };
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(I, model) + static_cast<std::size_t>(c) * sizeof(Vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(I, normal) + static_cast<std::size_t>(c) * sizeof(glm::vec3)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(I, color)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(I, emission)));
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(I, texST)));
}

}  // namespace

void SceneRenderer::queue(std::vector<Queued>& out, DrawItem& it, MeshCache::Gpu& mesh, const SceneView& view,
                          bool opaque) {
    const int variant = (it.texture.empty() ? 0 : kTextured) | (it.unlit ? kUnlit : 0);
    const unsigned texture = (variant & kTextured) ? m_textures.get(it.texture) : 0;
    // An opaque solid hides its own back faces: they need not be drawn. A mirrored copy
    // (a negative scale) turns its faces round. Transparent ones show both sides.
    Cull cull = kCullNone;
    if (opaque && mesh.closed) cull = glm::determinant(glm::mat3(it.model)) < 0 ? kCullMirrored : kCullBack;
    const std::uint64_t key = (static_cast<std::uint64_t>(variant) << 56) |
                              (static_cast<std::uint64_t>(cull) << 54) |
                              (static_cast<std::uint64_t>(texture & 0x3FFFFFu) << 32) | mesh.vao;
    const float depth = glm::dot(Vec3(it.model[3]) - view.cameraPosition, view.cameraForward);
    it.sortDepth = depth;
    out.push_back({key, depth, &it, &mesh, texture});
}

int SceneRenderer::detailLevel(const Mesh::Recipe& r, const Mat4& model, float meshRadius, const Vec3& centre,
                               const SceneView& view) {
    if (r.kind == Mesh::Recipe::Kind::None || view.viewportHeight <= 0) return 0;
    // What is near keeps all its segments whatever its size: the dog, the lamps going by.
    constexpr float kNearDepth = 40;
    // The outline moves inwards by at most this much, in pixels: a few edge pixels change.
    constexpr float kOutlinePixels = 0.3f;
    const float sx = glm::length(Vec3(model[0])), sy = glm::length(Vec3(model[1])), sz = glm::length(Vec3(model[2]));
    // Cylinders and cones are round across x and z only (a pole keeps its thin outline
    // however tall); a sphere is round every way.
    const float roundScale = r.kind == Mesh::Recipe::Kind::Sphere ? std::max({sx, sy, sz}) : std::max(sx, sz);
    const float reach = meshRadius * std::max({sx, sy, sz});
    const float depth = glm::dot(centre - view.cameraPosition, view.cameraForward) - reach;
    if (depth < kNearDepth) return 0;
    const float pixelsPerUnit = view.projection[1][1] * view.viewportHeight * 0.5f / depth;
    return MeshCache::levelFor(r, r.radius * roundScale * pixelsPerUnit, kOutlinePixels);
}

MeshCache::Gpu& SceneRenderer::detailFor(const DrawItem& it, MeshCache::Gpu& full, const Vec3& centre,
                                         const SceneView& view) {
    const int level = detailLevel(it.mesh->recipe(), it.model, full.radius, centre, view);
    if (level == 0) return full;
    MeshCache::Gpu* coarse = m_meshes.coarse(it.mesh, level);
    return coarse ? *coarse : full;
}

void SceneRenderer::drawOpaque(const SceneView& view, const SceneLighting& light) {
    const Mat4 viewProj = view.projection * view.view;
    const Frustum frustum(viewProj);
    m_opaque.clear();
    m_transparent.clear();
    m_stats = Stats{};
    m_stats.items = static_cast<int>(m_items.size());
    for (DrawItem& it : m_items) {
        if (!it.mesh || it.mesh->indices().empty()) continue;
        // Out of view: its sphere (the mesh's, placed and scaled as the item is) misses the
        // view volume, so none of it could reach the screen.
        MeshCache::Gpu& g = m_meshes.get(it.mesh);
        const Vec3 centre(it.model * Vec4(g.centre, 1));
        const float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])),
                                      glm::length(Vec3(it.model[2]))});
        if (frustum.outside(centre, g.radius * scale)) {
            ++m_stats.culled;
            continue;
        }
        const bool opaque = !it.transparent && it.color.a >= 0.999f;
        queue(opaque ? m_opaque : m_transparent, it, detailFor(it, g, centre, view), view, opaque);
    }
    // Opaque items by shader, texture and mesh, so that each run is one draw, and front to back
    // within a run; transparent ones back to front, ties in the order they were collected (the
    // items' own order: a stable sort would take memory each frame).
    std::sort(m_opaque.begin(), m_opaque.end(), [](const Queued& a, const Queued& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.depth < b.depth;
    });
    std::sort(m_transparent.begin(), m_transparent.end(), [](const Queued& a, const Queued& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.item->sortingOrder != b.item->sortingOrder) return a.item->sortingOrder < b.item->sortingOrder;
        return a.item < b.item;
    });
    // The runs themselves nearest first: what is drawn first hides what lies behind it, and the
    // software rasteriser shades nothing that fails the depth test.
    m_runs.clear();
    for (std::size_t i = 0; i < m_opaque.size(); ++i)
        if (i == 0 || m_opaque[i].key != m_opaque[i - 1].key) m_runs.push_back({m_opaque[i].depth, i});
    std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.first < b.first;
    });
    upload();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    m_cull = kCullNone;
    setFrameUniforms(viewProj, view, light);
    m_current = -1;
    m_boundTexture = 0;
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The street and the buildings (boxes and planes: few corners, most of the pixels) come
    // first, being nearest. Handing them to a software rasteriser before the first mesh with
    // more corners lets its threads fill them while this thread sets up the round shapes and
    // the dog (many corners, few pixels). Once: each flush costs this thread the wake-up of
    // all the rasteriser's threads.
    bool handedOver = false;
    for (const Run& r : m_runs) {
        if (!handedOver && r.first > 0 && m_opaque[r.first].mesh->count > kFlatIndices) {
            glFlush();
            handedOver = true;
        }
        drawRun(m_opaque, r.first, 0);
    }
    glDisable(GL_CULL_FACE);
    m_cull = kCullNone;
}

void SceneRenderer::drawTransparent(const SceneView& view) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The sky may have used another program and texture in between.
    m_current = -1;
    m_boundTexture = 0;
    // Runs of neighbours that share a mesh and texture, drawn in their order.
    for (std::size_t i = 0; i < m_transparent.size();) i = drawRun(m_transparent, i, m_opaque.size());
    glDepthMask(GL_TRUE);
    drawBillboards(view);
    glBindVertexArray(0);
    // Meshes of destroyed objects go from the GPU every few seconds.
    if (++m_frames % 300 == 0) m_meshes.sweep();
}

void SceneRenderer::upload() {
    // The copies of this frame, opaque then transparent, in the order they are drawn.
    m_instances.clear();
    for (const std::vector<Queued>* list : {&m_opaque, &m_transparent})
        for (const Queued& q : *list) {
            const DrawItem& it = *q.item;
            Instance& in = m_instances.emplace_back();
            in.model = it.model;
            in.normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
            in.color = Vec4(it.color.r, it.color.g, it.color.b, it.color.a);
            in.emission = Vec4(it.emission.r * it.emission.a, it.emission.g * it.emission.a,
                               it.emission.b * it.emission.a, 1);
            in.texST = Vec4(it.textureScale, it.textureOffset);
        }
    if (m_instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const std::size_t bytes = m_instances.size() * sizeof(Instance);
    if (m_instances.size() > m_instanceCapacity) {
        m_instanceCapacity = std::max(m_instances.size(), m_instances.capacity());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    // Last frame's draws are finished (the swap waited for them), so this waits for nothing.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());
}

void SceneRenderer::setFrameUniforms(const Mat4& viewProj, const SceneView& view, const SceneLighting& light) {
    FrameBlock b;
    b.viewProj = viewProj;
    b.camPos = Vec4(view.cameraPosition, 1);
    b.sunDir = Vec4(light.sunDirection, 0);
    b.sunColor = Vec4(light.sunColor.r, light.sunColor.g, light.sunColor.b, 1);
    b.sky = Vec4(light.skyColor.r, light.skyColor.g, light.skyColor.b, 1);
    b.ground = Vec4(light.groundColor.r, light.groundColor.g, light.groundColor.b, 1);
    constexpr float kRimStrength = 0.35f;
    b.rim = Vec4(light.rimColor.r, light.rimColor.g, light.rimColor.b, 1) * kRimStrength;
    constexpr float kLog2E = 1.44269504f;
    b.fog = Vec4(light.fogColor.r, light.fogColor.g, light.fogColor.b,
                 light.fogDensity * light.fogDensity * kLog2E);
    glBindBuffer(GL_UNIFORM_BUFFER, m_frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
}

std::size_t SceneRenderer::drawRun(const std::vector<Queued>& list, std::size_t first, std::size_t instanceBase) {
    const Queued& q = list[first];
    std::size_t last = first + 1;
    while (last < list.size() && list[last].key == q.key) ++last;
    const int variant = static_cast<int>(q.key >> 56);
    if (!program(variant)) return last;  // a shader the driver refuses draws nothing
    if (variant != m_current) {
        m_lit[variant].use();
        m_current = variant;
        ++m_stats.programs;
    }
    if ((variant & kTextured) && q.texture != m_boundTexture) {
        glBindTexture(GL_TEXTURE_2D, q.texture);
        m_boundTexture = q.texture;
    }
    const auto cull = static_cast<Cull>((q.key >> 54) & 3u);
    if (cull != m_cull) {
        if (cull == kCullNone) {
            glDisable(GL_CULL_FACE);
        } else {
            if (m_cull == kCullNone) glEnable(GL_CULL_FACE);
            // The meshes wind their front faces clockwise as this view puts them on screen.
            glFrontFace(cull == kCullBack ? GL_CW : GL_CCW);
        }
        m_cull = cull;
    }
    MeshCache::Gpu& mesh = *q.mesh;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    if (!mesh.instanced) {
        for (GLuint a = 4; a <= 13; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        mesh.instanced = true;
    }
    pointInstances(instanceBase + first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(last - first));
    ++m_stats.draws;
    m_stats.indices += static_cast<long>(mesh.count) * static_cast<long>(last - first);
    return last;
}
void SceneRenderer::drawBillboards(const SceneView& view) {
    if (m_billboards.empty()) return;
    // Camera right and up in world space: rows of the view matrix.
    const Vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const Vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    auto emit = [this, &right, &up](bool additive) {
        m_particleVerts.clear();
        for (const Billboard& b : m_billboards) {
            if (b.additive != additive) continue;
            if (m_particleVerts.size() + 54 > m_particleVerts.capacity()) break;
            const float a = b.rotationDeg * kDeg2Rad, h = b.size * 0.5f;
            const Vec3 r = (right * std::cos(a) + up * std::sin(a)) * h;
            const Vec3 u = (up * std::cos(a) - right * std::sin(a)) * h;
            const Vec3 p[4] = {b.position - r - u, b.position + r - u, b.position + r + u,
                               b.position - r + u};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3}) {
                const float v[9] = {p[i].x,    p[i].y,    p[i].z,    uv[i][0], uv[i][1],
                                    b.color.r, b.color.g, b.color.b, b.color.a};
                m_particleVerts.insert(m_particleVerts.end(), v, v + 9);
            }
        }
        if (m_particleVerts.empty()) return;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        m_particleRing = (m_particleRing + 1) % kParticleRing;
        glBindVertexArray(m_particleVao[m_particleRing]);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo[m_particleRing]);
        // Grown to the most particles it has carried (by at least half again), not made for the
        // most there may ever be: a software rasteriser keeps each buffer whole in memory.
        std::size_t& capacity = m_particleCapacity[m_particleRing];
        if (m_particleVerts.size() > capacity) {
            capacity = std::min(std::max(m_particleVerts.size(), capacity + capacity / 2 + 6 * 9 * 64),
                                kMaxBillboards * 6 * 9);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(float)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_particleVerts.size() * sizeof(float)),
                        m_particleVerts.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_particleVerts.size() / 9));
    };
    m_particles.use();
    m_current = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_textures.get("glow"));
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Blended dust first, then the glow of sparks and fire over it.
    emit(false);
    emit(true);
    glDepthMask(GL_TRUE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace lh
