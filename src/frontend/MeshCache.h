// GPU copies of the scene's meshes: uploaded on first sight, uploaded again when the mesh's
// version changes, freed once the mesh itself is gone. No lifecycle calls; the scene renderer
// asks for each mesh it draws and sweeps the cache now and then.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace lh {

class MeshCache {
public:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        Vec3 centre{0};    // of a sphere around the positions, in the mesh's space
        float radius = 0;  // for culling what lies outside the view
        bool closed = false;  // isClosed(): the renderer may skip its back faces
        bool instanced = false;  // the renderer has added its per-copy attributes to the vao
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The uploaded copy of a live mesh (shared ownership so that a stale address is never
    // mistaken for a new mesh).
    Gpu& get(const std::shared_ptr<Mesh>& mesh);
    // The same round shape with fewer segments (see coarser()), made and uploaded on first
    // use, for a live mesh get() has seen; null for a mesh without a recipe, or when the level
    // would be no coarser than the one before it.
    Gpu* coarse(const std::shared_ptr<Mesh>& mesh, int level);
    // Frees the copies of meshes that no longer exist.
    void sweep();

    // Levels of detail of a round shape: level n halves its segments (and a sphere's rings) n
    // times, down to six round and three rings.
    static constexpr int kCoarseLevels = 2;
    static Mesh::Recipe coarser(const Mesh::Recipe& r, int level);
    // The factory's mesh for a recipe (null for none).
    static MeshRef make(const Mesh::Recipe& r);
    // How far the flat facets of a round shape lie inside its true outline at most, as a part
    // of its radius.
    static float outlineGap(const Mesh::Recipe& r);
    // The coarsest level whose outline lies within `pixels` of the true one when the shape's
    // radius is `radiusPixels` on screen (0: the full mesh).
    static int levelFor(const Mesh::Recipe& r, float radiusPixels, float pixels);

    // A solid wound outwards: every edge meets its twin running the other way, and the
    // corners run anticlockwise seen from outside. Its back faces are hidden behind its front.
    static bool isClosed(const Mesh& m);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        Gpu gpu;
        Gpu coarse[kCoarseLevels];  // count 0 until made
    };
    void upload(const Mesh& m, Gpu& g);
    static void release(Gpu& g);
    std::unordered_map<const Mesh*, Entry> m_entries;
    std::vector<float> m_scratch;
};

}  // namespace lh
