#include "frontend/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "frontend/CanvasScaler.h"
#include "frontend/Gl.h"
#include "frontend/SceneCollector.h"
#include "frontend/SceneRenderer.h"
#include "frontend/UiRenderer.h"
#include "frontend/VideoOverlay.h"
#include "platform/Ads.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace lh {

namespace {

// The ground under the horizon, where the world leaves gaps: the colour the frame is cleared
// to, so that the rasteriser need not fill the lower screen a second time.
Color skyGround(const Color& fog) {
    return Color(fog.r * 0.6f, fog.g * 0.6f, fog.b * 0.6f);
}

// The dusk behind everything: deep violet overhead to a hot horizon, a low sun, and two rows
// of tower silhouettes with lit windows at the horizon line. Below the horizon it is the clear
// colour (skyGround).
void drawSky(UiPainter& p, Vec2 window, float horizonY, float s, const Color& fog) {
    UiBatch& b = p.batch();
    const Vec2 uv[4] = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)};
    // The horizon takes on the fog's colour, so that fogged towers melt into the sky.
    const Color top(0.05f, 0.03f, 0.16f), mid(0.32f, 0.10f, 0.42f);
    const Color low(0.5f * fog.r + 0.5f * 0.95f, 0.5f * fog.g + 0.5f * 0.38f, 0.5f * fog.b + 0.5f * 0.42f);
    const float hz = std::clamp(horizonY, window.y * 0.05f, window.y * 0.98f);
    const float band = hz + (window.y - hz) * 0.35f;
    {
        const Vec2 q[4] = {Vec2(0, band), Vec2(window.x, band), window, Vec2(0, window.y)};
        const Color c[4] = {mid, mid, top, top};
        b.quad4(b.whiteTexture(), UiBatch::Kind::Rgba, q, uv, c);
    }
    {
        const Vec2 q[4] = {Vec2(0, hz), Vec2(window.x, hz), Vec2(window.x, band), Vec2(0, band)};
        const Color c[4] = {low, low, mid, mid};
        b.quad4(b.whiteTexture(), UiBatch::Kind::Rgba, q, uv, c);
    }
    // The sun sits on the horizon, cut by thin bands like an old screen.
    const Vec2 sun(window.x * 0.62f, hz + 40 * s);
    p.circle(sun, 170 * s, Color(1.0f, 0.5f, 0.45f, 0.18f), 40);
    p.circle(sun, 120 * s, Color(1.0f, 0.72f, 0.35f), 40);
    for (int i = 0; i < 5; ++i) {
        const float y = sun.y - 10 * s + static_cast<float>(i) * 18 * s;
        p.rect({Vec2(sun.x - 130 * s, y), Vec2(sun.x + 130 * s, y + (3.0f + static_cast<float>(i)) * s)},
               low);
    }
    for (int layer = 0; layer < 2; ++layer) {
        const float w = (layer == 0 ? 46.0f : 70.0f) * s;
        const Color col = layer == 0 ? Color(0.22f, 0.08f, 0.30f) : Color(0.09f, 0.04f, 0.15f);
        for (int i = 0; static_cast<float>(i) * w < window.x + w; ++i) {
            const unsigned hsh =
                static_cast<unsigned>(i * 2654435761u + static_cast<unsigned>(layer) * 40503u);
            const float h = (layer == 0 ? 60.0f : 30.0f) * s +
                            static_cast<float>((hsh >> 8) % 120) * s * (layer == 0 ? 1.0f : 0.8f);
            const float x = static_cast<float>(i) * w - (layer == 0 ? 0.0f : w * 0.4f);
            p.rect({Vec2(x, hz), Vec2(x + w * 0.92f, hz + h)}, col);
            if (layer == 1) {
                // A few lit windows and a neon edge on some roofs.
                for (int k = 0; k < 6; ++k) {
                    const unsigned r = (hsh >> (k * 3)) & 7u;
                    if (r > 2) continue;
                    const float wx = x + 8 * s + static_cast<float>(k % 3) * 18 * s,
                                wy = hz + 10 * s + static_cast<float>(k / 3) * 22 * s;
                    if (wy + 10 * s > hz + h) continue;
                    p.rect({Vec2(wx, wy), Vec2(wx + 8 * s, wy + 10 * s)},
                           r == 0 ? Color(0.3f, 0.9f, 1.0f) : Color(1.0f, 0.75f, 0.45f));
                }
                if ((hsh & 3u) == 0)
                    p.rect({Vec2(x, hz + h - 3 * s), Vec2(x + w * 0.92f, hz + h)}, Color(1.0f, 0.3f, 0.8f));
            }
        }
    }
}

}  // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::init(Engine& engine, std::string& error, const std::string& contentDir) {
    (void)engine;
    m_scene = std::make_unique<SceneRenderer>();
    m_ui = std::make_unique<UiRenderer>();
    m_collector = std::make_unique<SceneCollector>();
    if (!m_scene->init(error)) return false;
    if (!m_ui->init(error, contentDir)) return false;
    return true;
}

void FrameRenderer::enableVideoOverlay(Engine& engine) {
    engine.ads().setInteractive(true);
    m_video = std::make_unique<VideoOverlay>(engine.ads());
}

void FrameRenderer::draw(Engine& engine, const CanvasScaler& canvas, int windowW, int windowH,
                         float realFrameSeconds) {
    const Vec2 window(static_cast<float>(windowW), static_cast<float>(windowH));
    m_ui->batch().resetDrawCount();
    const float s = canvas.scale();
    const SceneLighting lighting = SceneCollector::lighting();
    glViewport(0, 0, windowW, windowH);
    glDepthMask(GL_TRUE);
    const Color ground = skyGround(lighting.fogColor);
    glClearColor(ground.r, ground.g, ground.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The camera: its placement and lens, with the aspect of the window.
    SceneView view;
    const float aspect = window.x / (window.y > 0 ? window.y : 1);
    Camera* cam = Camera::main();
    float fov = 60, nearPlane = 0.3f, farPlane = 1000;
    Vec3 camPos(0, 10, -20);
    Quat camRot = eulerDeg(15, 0, 0);
    if (cam) {
        fov = cam->effectiveFieldOfView();
        nearPlane = cam->nearClipPlane;
        farPlane = cam->farClipPlane;
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
    }
    view.view = SceneRenderer::viewMatrix(camPos, camRot);
    view.projection = SceneRenderer::projectionMatrix(fov, aspect, nearPlane, farPlane);
    view.cameraPosition = camPos;
    view.cameraForward = camRot * Vec3(0, 0, 1);
    view.viewportHeight = window.y;

    // Where the far road meets the sky on screen: a point far ahead at ground level.
    const Vec3 ahead =
        camPos + glm::normalize(Vec3(view.cameraForward.x, 0, view.cameraForward.z) + Vec3(0, 0, 1e-4f)) *
                     farPlane * 0.9f;
    const Vec4 clip = view.projection * view.view * Vec4(ahead.x, 0, ahead.z, 1);
    const float horizon = clip.w > 0 ? (clip.y / clip.w * 0.5f + 0.5f) * window.y : window.y * 0.6f;

    // The opaque world first, then the sky only where it left the far depth: the software
    // rasteriser shades no sky under the road and the city. The sky's own layers still blend
    // in their order over the clear colour, as when it was painted first.
    m_scene->clear();
    m_collector->collect(engine, *m_scene);
    m_scene->drawOpaque(view, lighting);
    {
        Mat4 toClip(1.0f);
        toClip[0][0] = 2.0f / (window.x > 0 ? window.x : 1);
        toClip[1][1] = 2.0f / (window.y > 0 ? window.y : 1);
        toClip[3][0] = -1;
        toClip[3][1] = -1;
        setDepthRange(1, 1);
        glDepthFunc(GL_LEQUAL);
        m_ui->batch().begin(toClip, true);
        drawSky(m_ui->painter(), window, horizon, s, lighting.fogColor);
        m_ui->batch().end();
        setDepthRange(0, 1);
    }
    // No second flush here: on a software rasteriser each flush wakes all its threads from this
    // one (0.15 ms). The opaque pass has handed over the street and the buildings already, and
    // the swap hands over the rest.
    m_scene->drawTransparent(view);
    m_ui->drawWorldCanvases(engine, view);
    m_ui->drawScreenCanvases(engine, canvas);

    if (m_video) {
        m_video->update(realFrameSeconds);
        if (m_video->active()) {
            m_ui->batch().begin(windowW, windowH);
            m_video->draw(m_ui->painter(), m_ui->sprites(), window, s);
            m_ui->batch().end();
        }
    }
    const SceneRenderer::Stats& scene = m_scene->stats();
    m_stats = {scene.items, scene.culled, scene.draws, scene.programs, m_ui->batch().drawCalls(), scene.indices};
    if (realFrameSeconds > 0) m_smoothedFrame += (realFrameSeconds - m_smoothedFrame) * 0.1f;
    if (m_showFrameTimes) m_ui->drawFrameTimes(canvas, m_smoothedFrame);
}

}  // namespace lh
