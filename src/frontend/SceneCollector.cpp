/*
 * Turns the scene's mesh renderers and particles into the draw items and billboards that the
 * renderer works from, and reads the light and fog settings into one struct. collect() searches
 * the scene anew on each call and appends to the renderer's own lists without clearing them, so
 * they must be emptied elsewhere between frames. The member vectors are only scratch space, kept
 * so that their storage is reused.
 */
#include "frontend/SceneCollector.h"

#include "frontend/SceneRenderer.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace lh {

namespace {

void fromMaterial(DrawItem& item, const Material* m) {
    // Without a material the item keeps DrawItem's defaults.
    if (!m) return;
    item.color = m->color;
    item.emission = Color(m->emissionColor.r, m->emissionColor.g, m->emissionColor.b, m->emissionStrength);
    item.texture = m->texture;
    item.textureScale = m->textureScale;
    item.textureOffset = m->textureOffset;
    item.transparent = m->transparent;
    item.unlit = m->unlit;
}

}  // namespace

SceneCollector::SceneCollector() {
    m_meshes.reserve(4096);
    m_skinned.reserve(64);
    m_particles.reserve(256);
}

SceneLighting SceneCollector::lighting() {
    SceneLighting l;
    // With no sun in the scene, the direction and colour stay at SceneLighting's defaults.
    if (Light* sun = Light::sun()) {
        l.sunDirection = sun->direction();
        l.sunColor = Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                           sun->color.b * sun->intensity);
    }
    const float a = RenderSettings::ambientIntensity;
    l.skyColor = Color(RenderSettings::ambientSkyColor.r * a, RenderSettings::ambientSkyColor.g * a,
                       RenderSettings::ambientSkyColor.b * a);
    l.groundColor = Color(RenderSettings::ambientGroundColor.r * a, RenderSettings::ambientGroundColor.g * a,
                          RenderSettings::ambientGroundColor.b * a);
    l.fogColor = RenderSettings::fogColor;
    // Fog switched off is passed on as zero density, so there is no separate flag.
    l.fogDensity = RenderSettings::fog ? RenderSettings::fogDensity : 0.0f;
    return l;
}

void SceneCollector::collect(Engine& engine, SceneRenderer& renderer) {
    Scene& scene = engine.scene();
    m_meshes.clear();
    m_skinned.clear();
    m_particles.clear();
    scene.findAllOfType(m_meshes);
    scene.findAllOfType(m_skinned);
    scene.findAllOfType(m_particles);
    std::vector<DrawItem>& items = renderer.items();
    for (MeshRenderer* r : m_meshes) {
        if (!r->isActiveAndEnabled() || !r->visible || !r->mesh()) continue;
        DrawItem& it = items.emplace_back();
        it.mesh = r->mesh();
        it.model = r->transform().localToWorldMatrix();
        it.sortingOrder = r->sortingOrder;
        fromMaterial(it, r->sharedMaterial().get());
    }
    for (SkinnedMeshRenderer* r : m_skinned) {
        if (!r->isActiveAndEnabled() || !r->visible || !r->sharedMesh()) continue;
        DrawItem& it = items.emplace_back();
        it.mesh = r->sharedMesh();
        it.model = r->drawTransform().localToWorldMatrix();
        it.sortingOrder = r->sortingOrder;
        fromMaterial(it, r->sharedMaterial().get());
    }
    std::vector<Billboard>& boards = renderer.billboards();
    for (ParticleSystem* ps : m_particles) {
        if (!ps->gameObject().activeInHierarchy()) continue;
        const Material* m = ps->material.get();
        const Color tint = m ? m->color : Color();
        // Glowing effects (sparks, fire, coin sparkles) add light; dust and smoke cover.
        const bool additive = m && m->emissionStrength > 0;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // The list is filled only up to the room it already has and never grows here; once it
            // is full, the remaining particles are left out for this call.
            if (boards.size() >= boards.capacity()) break;
            // The part of its life a particle has used up, at most 1. A lifetime of zero counts as
            // the end of life, which avoids dividing by it.
            const float t = p.lifetime > 0 ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
            Billboard& b = boards.emplace_back();
            b.position = p.position;
            // Runs from the full size at birth to endSize times it at death: with endSize 0.5, a
            // particle halfway through is drawn at 0.75 of its size. Alpha below fades towards
            // endAlpha the same way.
            b.size = p.size * (1.0f + (ps->endSize - 1.0f) * t);
            b.color = Color(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                            p.color.a * tint.a * (1.0f + (ps->endAlpha - 1.0f) * t));
            b.additive = additive;
            b.rotationDeg = p.age * 40.0f;
        }
    }
}

}  // namespace lh
