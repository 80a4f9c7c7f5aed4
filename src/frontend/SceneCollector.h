// Walks the scene each frame and turns what it finds into work for the SceneRenderer: every
// active, visible mesh renderer and skinned mesh renderer with its material, particle systems
// as billboards, and the sun, sky and fog of the render settings. No lifecycle calls;
// FrameRenderer runs it before the 3D pass.
#pragma once

#include <vector>

namespace lh {

class Engine;
class SceneRenderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleSystem;
struct SceneLighting;

class SceneCollector {
public:
    SceneCollector();
    void collect(Engine& engine, SceneRenderer& renderer);
    // The lights of the scene, or the dusk defaults where the scene sets none.
    static SceneLighting lighting();

private:
    std::vector<MeshRenderer*> m_meshes;
    std::vector<SkinnedMeshRenderer*> m_skinned;
    std::vector<ParticleSystem*> m_particles;
};

}  // namespace lh
