#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "frontend/Gl.h"
#include "platform/Render.h"

namespace lh {

namespace {

constexpr std::size_t kMaxBillboards = 4096;

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vColor = aColor;
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uRim;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform float uUnlit;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    if (uUnlit > 0.5) {
        fragColor = vec4(base.rgb + uEmission.rgb * uEmission.a, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
    vec3 v = toCam / max(dist, 1e-4);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    // The neon edge light outlines walls and bodies; floors seen at a grazing angle keep it off.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * (1.0 - abs(n.y));
    vec3 c = base.rgb * (ambient + sun * uSunColor) + rim * uRim * 0.35 + uEmission.rgb * uEmission.a;
    float fd = uFogDensity * dist;
    float fog = 1.0 - exp(-fd * fd);
    c = mix(c, uFogColor, fog);
    fragColor = vec4(c, base.a);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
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

}  // namespace

bool SceneRenderer::init(std::string& error) {
    for (int v = 0; v < 2; ++v) {
        const std::string fragment = std::string(v ? "#define TEXTURED 1\n" : "") + kLitFragment;
        if (!m_lit[v].build(kLitVertex, fragment.c_str(), error)) return false;
        const unsigned p = m_lit[v].id();
        auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
        auto& uni = m_us[v];
        uni.model = u("uModel");
        uni.viewProj = u("uViewProj");
        uni.normalMat = u("uNormalMat");
        uni.color = u("uColor");
        uni.emission = u("uEmission");
        uni.texST = u("uTexST");
        uni.tex = u("uTex");
        uni.sunDir = u("uSunDir");
        uni.sunColor = u("uSunColor");
        uni.sky = u("uSky");
        uni.ground = u("uGround");
        uni.rim = u("uRim");
        uni.fogColor = u("uFogColor");
        uni.fogDensity = u("uFogDensity");
        uni.camPos = u("uCamPos");
        uni.unlit = u("uUnlit");
    }
    if (!m_particles.build(kParticleVertex, kParticleFragment, error)) return false;
    m_uParticleViewProj = m_particles.uniform("uViewProj");
    m_uParticleTex = m_particles.uniform("uTex");

    glGenVertexArrays(kParticleRing, m_particleVao);
    glGenBuffers(kParticleRing, m_particleVbo);
    const GLsizei stride = 9 * sizeof(float);
    for (int i = 0; i < kParticleRing; ++i) {
        glBindVertexArray(m_particleVao[i]);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxBillboards * 6 * 9 * sizeof(float)),
                     nullptr, GL_STREAM_DRAW);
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

}  // namespace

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
        const MeshCache::Gpu& g = m_meshes.get(it.mesh);
        const Vec3 centre(it.model * Vec4(g.centre, 1));
        const float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])),
                                      glm::length(Vec3(it.model[2]))});
        if (frustum.outside(centre, g.radius * scale)) {
            ++m_stats.culled;
            continue;
        }
        it.sortDepth = glm::dot(Vec3(it.model[3]) - view.cameraPosition, view.cameraForward);
        if (it.transparent || it.color.a < 0.999f)
            m_transparent.push_back(&it);
        else
            m_opaque.push_back(&it);
    }
    // Opaque front to back saves fill on the software rasteriser; transparent back to front.
    std::sort(m_opaque.begin(), m_opaque.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->sortDepth < b->sortDepth; });
    std::sort(m_transparent.begin(), m_transparent.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->sortDepth != b->sortDepth) return a->sortDepth > b->sortDepth;
        return a->sortingOrder < b->sortingOrder;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // scaled and mirrored objects keep both faces lit correctly
    setFrameUniforms(1, viewProj, view, light);
    setFrameUniforms(0, viewProj, view, light);
    m_current = 0;
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem* it : m_opaque) drawItem(*it);
}

void SceneRenderer::drawTransparent(const SceneView& view) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The sky may have used another program in between.
    m_lit[m_current].use();
    for (const DrawItem* it : m_transparent) drawItem(*it);
    glDepthMask(GL_TRUE);
    drawBillboards(view);
    glBindVertexArray(0);
    // Meshes of destroyed objects go from the GPU every few seconds.
    if (++m_frames % 300 == 0) m_meshes.sweep();
}

void SceneRenderer::setFrameUniforms(int variant, const Mat4& viewProj, const SceneView& view,
                                     const SceneLighting& light) {
    const auto& uni = m_us[variant];
    m_lit[variant].use();
    glUniformMatrix4fv(uni.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(uni.sunDir, light.sunDirection.x, light.sunDirection.y, light.sunDirection.z);
    glUniform3f(uni.sunColor, light.sunColor.r, light.sunColor.g, light.sunColor.b);
    glUniform3f(uni.sky, light.skyColor.r, light.skyColor.g, light.skyColor.b);
    glUniform3f(uni.ground, light.groundColor.r, light.groundColor.g, light.groundColor.b);
    glUniform3f(uni.rim, light.rimColor.r, light.rimColor.g, light.rimColor.b);
    glUniform3f(uni.fogColor, light.fogColor.r, light.fogColor.g, light.fogColor.b);
    glUniform1f(uni.fogDensity, light.fogDensity);
    glUniform3f(uni.camPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform1i(uni.tex, 0);
    m_sent[variant] = ItemUniforms{};
}

void SceneRenderer::drawItem(const DrawItem& it) {
    if (!it.mesh || it.mesh->indices().empty()) return;
    const MeshCache::Gpu& mesh = m_meshes.get(it.mesh);
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
    const int variant = it.texture.empty() ? 0 : 1;
    if (variant != m_current) {
        m_lit[variant].use();
        m_current = variant;
    }
    const auto& uni = m_us[variant];
    ItemUniforms& sent = m_sent[variant];
    glUniformMatrix4fv(uni.model, 1, GL_FALSE, &it.model[0][0]);
    glUniformMatrix3fv(uni.normalMat, 1, GL_FALSE, &normalMat[0][0]);
    if (!(sent.color == it.color)) {
        glUniform4f(uni.color, it.color.r, it.color.g, it.color.b, it.color.a);
        sent.color = it.color;
    }
    if (!(sent.emission == it.emission)) {
        glUniform4f(uni.emission, it.emission.r, it.emission.g, it.emission.b, it.emission.a);
        sent.emission = it.emission;
    }
    const float unlit = it.unlit ? 1.0f : 0.0f;
    if (sent.unlit != unlit) {
        glUniform1f(uni.unlit, unlit);
        sent.unlit = unlit;
    }
    const Vec4 texST(it.textureScale, it.textureOffset);
    if (!sameBits(sent.texST, texST)) {
        glUniform4f(uni.texST, texST.x, texST.y, texST.z, texST.w);
        sent.texST = texST;
    }
    if (variant == 1) glBindTexture(GL_TEXTURE_2D, m_textures.get(it.texture));
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    ++m_stats.draws;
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
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_particleVerts.size() * sizeof(float)),
                        m_particleVerts.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_particleVerts.size() / 9));
    };
    const Mat4 viewProj = view.projection * view.view;
    m_particles.use();
    glUniformMatrix4fv(m_uParticleViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(m_uParticleTex, 0);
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
