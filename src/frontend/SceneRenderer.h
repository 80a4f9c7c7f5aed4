// Draws the 3D world from a list of draw items gathered each frame: meshes lit by a low dusk
// sun and a sky/ground ambient light, with a neon rim, emission and distance fog along the
// road; opaque items first, transparent ones back to front; then particles as camera-facing
// billboards. No lifecycle calls; FrameRenderer fills the lists and calls draw().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/GlProgram.h"
#include "frontend/MeshCache.h"
#include "frontend/TextureLibrary.h"
#include "platform/Math.h"

namespace lh {

class Mesh;

struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    Mat4 model{1.0f};
    Color color;                 // base colour and alpha
    Color emission{0, 0, 0, 0};  // added light, rgb × a
    std::string_view texture;    // TextureLibrary name, empty for none; outlives the frame
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    bool transparent = false;
    bool unlit = false;    // colour as is: no sun, no fog
    int sortingOrder = 0;  // breaks ties between transparent items
    float sortDepth = 0;   // filled by the renderer
};

struct Billboard {
    Vec3 position{0};
    float size = 1;  // world units across
    float rotationDeg = 0;
    Color color;
    bool additive = true;  // sparks and fire glow; dust and smoke blend
};

struct SceneView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 cameraPosition{0};
    Vec3 cameraForward{0, 0, 1};
    float viewportHeight = 0;  // pixels; 0 draws every round shape with all its segments
};

struct SceneLighting {
    Vec3 sunDirection = glm::normalize(Vec3(-0.35f, -0.55f, 0.75f));  // low, ahead and to the left
    Color sunColor{1.0f, 0.62f, 0.45f};
    Color skyColor{0.42f, 0.36f, 0.75f};
    Color groundColor{0.22f, 0.10f, 0.22f};
    Color rimColor{0.95f, 0.3f, 0.85f};  // the neon edge light of the city
    Color fogColor{0.36f, 0.16f, 0.40f};
    float fogDensity = 0.006f;  // exponential-squared, per world unit; 0 for none
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(std::string& error);

    // Builds a left-handed view (+x right, +y up, +z into the screen) from a camera placement.
    static Mat4 viewMatrix(const Vec3& position, const Quat& rotation);
    // Perspective for that view: depth grows along +z.
    static Mat4 projectionMatrix(float fovYDeg, float aspect, float nearPlane, float farPlane);

    std::vector<DrawItem>& items() { return m_items; }
    std::vector<Billboard>& billboards() { return m_billboards; }
    void clear() {
        m_items.clear();
        m_billboards.clear();
    }

    void draw(const SceneView& view, const SceneLighting& light, float timeSeconds);
    // The same in two parts, so that the sky can go between them where nothing opaque covers
    // it: the opaque items (those in view only), then the transparent ones and the particles.
    void drawOpaque(const SceneView& view, const SceneLighting& light);
    void drawTransparent(const SceneView& view);

    // What the last frame drew: items handed in, items culled as out of view, draw calls (one
    // for each run of items sharing a mesh, a texture and a shader), programs switched to, and
    // the vertex indices of all those draws (each copy's counted).
    struct Stats {
        int items = 0, culled = 0, draws = 0, programs = 0;
        long indices = 0;
    };
    const Stats& stats() const { return m_stats; }

    // The level of detail (MeshCache::coarser) to draw a round shape at: the coarsest whose
    // outline stays within 0.3 pixel of the full mesh's where the item is seen, and 0 for
    // anything within 40 units of the camera or not round. `meshRadius`: the mesh's bounding
    // sphere, `centre` its centre in the world.
    static int detailLevel(const Mesh::Recipe& r, const Mat4& model, float meshRadius, const Vec3& centre,
                           const SceneView& view);

    TextureLibrary& textures() { return m_textures; }
    MeshCache& meshes() { return m_meshes; }

    // What one drawn copy of a mesh carries to the shader (instanced vertex attributes 4-13).
    struct Instance {
        Mat4 model;
        glm::mat3 normal;
        Vec4 color;
        Vec4 emission;  // rgb already times the strength
        Vec4 texST;     // uv scale (xy) and offset (zw)
    };

private:
    // The surface shader in its four kinds: with or without a texture (sampling costs a
    // software rasteriser dearly, so untextured surfaces skip it) and lit or unlit (no
    // branch in the shader: a software rasteriser runs both sides of one).
    enum Variant { kTextured = 1, kUnlit = 2, kVariants = 4 };
    enum Cull { kCullNone = 0, kCullBack = 1, kCullMirrored = 2 };
    // An item in view, ready to be sorted and drawn.
    struct Queued {
        std::uint64_t key;  // variant, texture and mesh: items sharing it are drawn at once
        float depth;
        const DrawItem* item;
        MeshCache::Gpu* mesh;
        unsigned texture;
    };
    bool program(int variant);
    // The copy of an item's mesh to draw: a coarser one for a round shape far and small enough
    // that its outline stays within a fraction of a pixel of the full one's.
    MeshCache::Gpu& detailFor(const DrawItem& it, MeshCache::Gpu& full, const Vec3& centre, const SceneView& view);
    void setFrameUniforms(const Mat4& viewProj, const SceneView& view, const SceneLighting& light);
    void queue(std::vector<Queued>& out, DrawItem& item, MeshCache::Gpu& mesh, const SceneView& view, bool opaque);
    void upload();
    // Draws the queued items from `first`, as many as share its key and follow it; returns
    // the index after them.
    std::size_t drawRun(const std::vector<Queued>& list, std::size_t first, std::size_t instanceBase);
    void drawBillboards(const SceneView& view);

    GlProgram m_lit[kVariants];
    bool m_built[kVariants] = {};
    std::string m_buildError;
    int m_current = -1;
    unsigned m_boundTexture = 0;
    Cull m_cull = kCullNone;
    GlProgram m_particles;
    unsigned m_frameUbo = 0;
    unsigned m_instanceVbo = 0;
    std::size_t m_instanceCapacity = 0;  // instances the buffer holds
    MeshCache m_meshes;
    int m_frames = 0;
    TextureLibrary m_textures;
    std::vector<DrawItem> m_items;
    std::vector<Queued> m_opaque, m_transparent;
    struct Run {
        float depth;  // of its nearest item
        std::size_t first;
    };
    std::vector<Run> m_runs;  // the opaque runs in the order they are drawn
    std::vector<Instance> m_instances;
    std::vector<Billboard> m_billboards;
    std::vector<float> m_particleVerts;
    // Two uploads a frame (blended, then additive) into buffers the driver is done with.
    static constexpr int kParticleRing = 4;
    unsigned m_particleVao[kParticleRing] = {}, m_particleVbo[kParticleRing] = {};
    std::size_t m_particleCapacity[kParticleRing] = {};  // floats each buffer holds
    int m_particleRing = 0;
    Stats m_stats;
};

}  // namespace lh
