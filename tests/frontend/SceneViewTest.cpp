// The 3D picture's camera maths: the world is seen with +x to the right and +y up, and a point
// is drawn on the very pixel where the game's own camera (clicks, ray casts) places it.
#include <gtest/gtest.h>

#include "frontend/SceneRenderer.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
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

}  // namespace
}  // namespace lh
