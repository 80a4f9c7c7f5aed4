// The 3D picture's camera maths: the world is seen with +x to the right and +y up, and a point
// is drawn on the very pixel where the game's own camera (clicks, ray casts) places it; round
// shapes are drawn coarser only where that cannot be seen.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/SceneRenderer.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// Window pixels (y up) of a world point, as the renderer draws it.
Vec2 drawnAt(const Mat4& viewProj, const Vec3& p, Vec2 window) {
    const Vec4 clip = viewProj * Vec4(p, 1);
    return Vec2((clip.x / clip.w * 0.5f + 0.5f) * window.x, (clip.y / clip.w * 0.5f + 0.5f) * window.y);
}

TEST(SceneView, RightIsRightAndUpIsUp) {
    const Mat4 vp = SceneRenderer::projectionMatrix(60, 720.0f / 1280.0f, 0.3f, 1000) *
                    SceneRenderer::viewMatrix(Vec3(0), identityQuat());
    const Vec2 window(720, 1280);
    EXPECT_GT(drawnAt(vp, Vec3(1, 0, 10), window).x, 360);  // the right lane is on the right
    EXPECT_LT(drawnAt(vp, Vec3(-1, 0, 10), window).x, 360);
    EXPECT_GT(drawnAt(vp, Vec3(0, 1, 10), window).y, 640);
    // Further down the road is nearer the horizon (smaller on screen) and deeper.
    const Vec4 near = vp * Vec4(0, -1, 10, 1), far = vp * Vec4(0, -1, 100, 1);
    EXPECT_LT(near.y / near.w, far.y / far.w);
    EXPECT_LT(near.z / near.w, far.z / far.w);
    // Behind the camera is never drawn.
    EXPECT_LT((vp * Vec4(0, 0, -5, 1)).w, 0);
}

TEST(SceneView, DrawnWhereTheGamesCameraPutsIt) {
    Engine engine;
    engine.setScreenSize(720, 1280);
    GameObject* obj = engine.scene().createObject("cam");
    auto* cam = obj->addComponent<Camera>();
    cam->fieldOfView = 55;
    obj->transform().setPosition(Vec3(3, 12, -30));
    obj->transform().setRotation(eulerDeg(14, -8, 0));
    const Mat4 vp = SceneRenderer::projectionMatrix(cam->fieldOfView, cam->aspect(), cam->nearClipPlane,
                                                    cam->farClipPlane) *
                    SceneRenderer::viewMatrix(obj->transform().position(), obj->transform().rotation());
    for (const Vec3 p : {Vec3(0, 0, 0), Vec3(-9, 1, 20), Vec3(9, 4, 60), Vec3(0, 0, 300)}) {
        const Vec2 drawn = drawnAt(vp, p, Vec2(720, 1280));
        const Vec3 game = cam->worldToScreenPoint(p);
        EXPECT_NEAR(drawn.x, game.x, 0.05f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(drawn.y, game.y, 0.05f) << p.x << "," << p.y << "," << p.z;
    }
}

TEST(SceneView, OnlyFarSmallRoundShapesAreDrawnCoarser) {
    SceneView view;  // at the origin looking down +z, a run's lens, the benchmark's window
    view.viewportHeight = 1280;
    view.projection = SceneRenderer::projectionMatrix(70, 720.0f / 1280.0f, 0.3f, 1000);
    const Mesh::Recipe pole = MeshFactory::cylinder(0.5f, 1, 16)->recipe();
    const Mesh::Recipe lamp = MeshFactory::sphere(0.5f, 14, 10)->recipe();
    auto at = [](Vec3 p, Vec3 scale) { return glm::scale(glm::translate(Mat4(1.0f), p), scale); };
    // The unit meshes' bounding spheres (half their boxes' diagonals).
    const float poleReach = 0.87f, lampReach = 0.87f;
    struct Case {
        const char* what;
        Mesh::Recipe recipe;
        float reach;
        Vec3 place, scale;
        bool coarser;
    } cases[] = {
        {"a light pole down the road", pole, poleReach, {4, 3.5f, 150}, {0.3f, 7, 0.3f}, true},
        {"the same pole mirrored", pole, poleReach, {-4, 3.5f, 150}, {-0.3f, 7, 0.3f}, true},
        {"the same pole going by", pole, poleReach, {4, 3.5f, 30}, {0.3f, 7, 0.3f}, false},
        {"the dog's leg", pole, poleReach, {0.3f, 0.5f, 27}, {0.3f, 1, 0.3f}, false},
        {"a stadium as far as the pole", pole, poleReach, {70, 9, 200}, {90, 18, 90}, false},
        {"a lamp far down the road", lamp, lampReach, {4, 7, 400}, {0.7f, 0.7f, 0.7f}, true},
        {"a lamp a few sets ahead", lamp, lampReach, {4, 7, 80}, {0.7f, 0.7f, 0.7f}, false},
        {"a cat's body as far as the far lamp", lamp, lampReach, {4, 2, 400}, {24, 26, 34}, false},
        {"a box far down the road", Mesh::Recipe{}, lampReach, {4, 2, 400}, {0.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        const int level = SceneRenderer::detailLevel(c.recipe, at(c.place, c.scale), c.reach, c.place, view);
        EXPECT_EQ(level > 0, c.coarser) << c.what << " (level " << level << ")";
    }
    // Without the window's size nothing is drawn coarser.
    SceneView unsized = view;
    unsized.viewportHeight = 0;
    EXPECT_EQ(SceneRenderer::detailLevel(pole, at({4, 3.5f, 150}, {0.3f, 7, 0.3f}), poleReach, {4, 3.5f, 150}, unsized), 0);
}

}  // namespace
}  // namespace lh
