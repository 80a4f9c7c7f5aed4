// The scene-side render model: meshes, procedural shapes, materials, mesh and skinned mesh
// renderers, particle systems, lights and the global render settings. Nothing here draws; the
// frontend reads these each frame. ParticleSystem simulates in update() (game time); Light
// keeps the list of live lights through onEnable / onDisable.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Physics.h"  // Bounds

namespace lh {


// Triangle mesh in the object's local space: counter-clockwise front faces, unit normals,
// optional per-vertex colours. Every change bumps version() so the frontend re-uploads.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void setName(std::string n) { m_name = std::move(n); }

    const std::vector<Vec3>& positions() const { return m_positions; }
    const std::vector<Vec3>& normals() const { return m_normals; }
    const std::vector<Vec2>& uvs() const { return m_uvs; }
    const std::vector<Color>& colors() const { return m_colors; }  // empty: white
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    std::size_t vertexCount() const { return m_positions.size(); }

    // Setters copy into the existing storage (no allocation when the size does not grow).
    void setPositions(std::span<const Vec3> p);
    void setNormals(std::span<const Vec3> n);
    void setUvs(std::span<const Vec2> uv);
    void setColors(std::span<const Color> c);
    void setIndices(std::span<const std::uint32_t> i);
    void clear();
    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();

    // Local-space bounds of the positions.
    Bounds bounds() const;
    std::uint64_t version() const { return m_version; }

    // How the factory made a round shape, so that a renderer can make the same shape with
    // fewer segments where it is seen small. Any edit of the mesh forgets it.
    struct Recipe {
        enum class Kind : std::uint8_t { None, Cylinder, Cone, Sphere };
        Kind kind = Kind::None;
        float radius = 0, height = 0;
        int segments = 0, rings = 0;  // rings: spheres only
    };
    const Recipe& recipe() const { return m_recipe; }

private:
    friend class MeshFactory;
    void touch() {
        ++m_version;
        m_boundsDirty = true;
        m_recipe = Recipe{};
    }
    std::string m_name;
    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_normals;
    std::vector<Vec2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<std::uint32_t> m_indices;
    std::uint64_t m_version = 1;
    mutable Bounds m_bounds;
    mutable bool m_boundsDirty = true;
    Recipe m_recipe;
};

using MeshRef = std::shared_ptr<Mesh>;

// Procedural shapes, centred on the origin, with normals and uvs. Round shapes stand along +y.
class MeshFactory {
public:
    static MeshRef box(const Vec3& size = Vec3(1));
    static MeshRef cylinder(float radius = 0.5f, float height = 1, int segments = 16);
    static MeshRef cone(float radius = 0.5f, float height = 1, int segments = 16);
    static MeshRef sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    static MeshRef capsule(float radius = 0.5f, float height = 2, int segments = 16, int rings = 8);
    // In the x-y plane facing -z (towards a camera that looks down the road).
    static MeshRef quad(float width = 1, float height = 1);
    // In the x-z plane facing +y, split into cells (uvs 0..1 across the whole plane).
    static MeshRef plane(float width = 10, float depth = 10, int cellsX = 1, int cellsZ = 1);
    // Lying in the x-z plane around +y.
    static MeshRef torus(float radius = 0.5f, float tube = 0.15f, int segments = 24, int sides = 10);
};

// Surface description shared by renderers (a change shows on every renderer that shares it).
// The texture is a procedural one the frontend paints by name ("road", "stripes", "windows",
// "checker", ...); empty for none.
class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, Color materialColor = Color())
        : name(std::move(materialName)), color(materialColor) {}

    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

    std::string name;
    Color color;
    Color emissionColor{0, 0, 0, 1};
    float emissionStrength = 0;
    std::string texture;
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    bool transparent = false;  // alpha-blended, drawn back to front after the opaque pass
    bool unlit = false;        // colour as is, no sun or fog
};

using MaterialRef = std::shared_ptr<Material>;

// Base of the drawable renderers: a material shared with others, or an own instance made on
// first use of material() (as a colour change to one object only needs). Its Graphic colour is
// the material's colour; setting it goes to the own instance.
class Renderer : public Graphic {
public:
    const MaterialRef& sharedMaterial() const { return m_material; }
    void setSharedMaterial(MaterialRef m) {
        m_material = std::move(m);
        m_ownsInstance = false;
    }
    // This renderer's own material: the shared one is copied the first time.
    Material& material();
    // Puts a material in as this renderer's own (not copied again by material()).
    void setMaterial(MaterialRef m) {
        m_material = std::move(m);
        m_ownsInstance = true;
    }

    Color color() const override;
    void setColor(const Color& c) override;

    // Drawn only while active and enabled, and when `visible` (the debug hook may hide it).
    bool visible = true;
    int sortingOrder = 0;  // among transparent renderers at the same depth

private:
    MaterialRef m_material;
    bool m_ownsInstance = false;
};

class MeshRenderer : public Renderer {
public:
    const MeshRef& mesh() const { return m_mesh; }
    void setMesh(MeshRef m) { m_mesh = std::move(m); }

private:
    MeshRef m_mesh;
};

// A character mesh with bones. Our skinning is rigid: the whole mesh is drawn at the root
// bone's transform when one is set and alive, otherwise at its own. Bones are kept so that
// devices bound to the dog's skeleton share it.
class SkinnedMeshRenderer : public Renderer {
public:
    const MeshRef& sharedMesh() const { return m_mesh; }
    void setSharedMesh(MeshRef m) { m_mesh = std::move(m); }

    const std::vector<Weak<GameObject>>& bones() const { return m_bones; }
    void setBones(std::vector<Weak<GameObject>> b) { m_bones = std::move(b); }
    GameObject* rootBone() const { return m_rootBone.get(); }
    void setRootBone(GameObject* bone) { m_rootBone = bone; }

    // The transform the mesh is drawn at.
    Transform& drawTransform() const;

private:
    MeshRef m_mesh;
    std::vector<Weak<GameObject>> m_bones;
    Weak<GameObject> m_rootBone;
};

// Billboard particles in a fixed pool sized at awake: emission over time and bursts, lifetime,
// start speed, size and colour, gravity, a cone or sphere emitter. Simulated in update() in
// game time (a paused game freezes them) with its own random stream, so effects never disturb
// the game's random sequence. Particles are stored in world space. Uses awake (the pool),
// onEnable (play on activation), onDisable (stop and clear) and update.
class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    enum class Shape { Cone, Sphere };
    struct Burst {
        float time = 0;  // seconds after play()
        int count = 10;
    };
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;       // seconds
        float lifetime;  // seconds
        float size;
        Color color;     // start colour; alpha fades with endAlpha over the lifetime
    };

    // --- settings (set before play) ---
    int maxParticles = 64;         // pool size, fixed when the system wakes
    float duration = 1;            // seconds of one cycle of emission
    bool looping = false;
    bool playOnAwake = true;       // plays each time its object is activated
    float emissionRate = 10;       // particles per second
    std::vector<Burst> bursts;     // in time order
    float startLifetime = 1;       // seconds
    float lifetimeRandom = 0;      // ± seconds
    float startSpeed = 5;          // world units per second
    float speedRandom = 0;         // ± units per second
    float startSize = 1;
    float sizeRandom = 0;          // ± units
    Color startColor;
    float endAlpha = 0;            // alpha multiplier reached at the end of a life
    float endSize = 1;             // size multiplier reached at the end of a life
    float gravityModifier = 0;     // × 9.81 units/s² downwards
    float drag = 0;                // fraction of speed lost per second
    Shape shape = Shape::Cone;
    float coneAngleDeg = 25;       // half angle around the object's forward (+z)
    float radius = 0.5f;           // emitter radius
    MaterialRef material;          // how the frontend draws the billboards
    std::uint32_t seed = 0;        // 0: derived from the object

    void play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void stop(bool clear = false);
    void clear();
    // Emits `count` particles now (within the pool).
    void emit(int count);
    bool isPlaying() const { return m_playing; }
    // Playing, or particles still alive.
    bool isAlive() const { return m_playing || m_count > 0; }

    std::span<const Particle> particles() const { return {m_particles.data(), static_cast<std::size_t>(m_count)}; }
    int particleCount() const { return m_count; }

    // Advances by `dt` seconds (update() calls it with the game's frame time).
    void simulate(float dt);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    float random01();
    void spawnOne();
    void sizePool();
    std::vector<Particle> m_particles;  // sized once; live ones packed at the front
    int m_count = 0;
    bool m_playing = false;
    float m_elapsed = 0;     // seconds into the current cycle
    float m_emitCarry = 0;   // fractional particle owed by the rate
    std::size_t m_nextBurst = 0;
    std::uint32_t m_rng = 1;
};

// A light of the scene. Directional lights shine along the object's forward (the sun);
// the scene's ambient sky colour and fog live in RenderSettings.
class Light : public Component {
public:
    enum class Type { Directional, Point };
    ~Light() override;

    Type type = Type::Directional;
    Color color{1, 0.95f, 0.85f, 1};
    float intensity = 1;
    float range = 10;  // point lights, world units

    Vec3 direction() const;
    // The first live directional light of the current engine's scene, or null.
    static Light* sun();
    static const std::vector<Light*>& live();

protected:
    void onEnable() override;
    void onDisable() override;
};

// Global look of the scene: ambient sky light and exponential-squared distance fog.
struct RenderSettings {
    static inline Color ambientSkyColor{0.35f, 0.3f, 0.45f, 1};
    static inline Color ambientGroundColor{0.15f, 0.12f, 0.18f, 1};
    static inline float ambientIntensity = 1;
    static inline bool fog = true;
    static inline Color fogColor{0.25f, 0.18f, 0.35f, 1};
    static inline float fogDensity = 0.006f;  // per world unit
    static inline Color clearColor{0.1f, 0.07f, 0.16f, 1};
    static void reset();
};

}  // namespace lh
