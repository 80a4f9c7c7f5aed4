// Draws one frame of the game into the window: the dusk sky, the 3D scene (SceneRenderer),
// then the screen-space interface and, over everything, the rewarded-video overlay. No
// lifecycle calls; the frame loop calls draw() after each tick.
#pragma once

#include <memory>
#include <string>

namespace lh {

class CanvasScaler;
class Engine;
class UiRenderer;
class SceneRenderer;
class VideoOverlay;
class SceneCollector;

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();

    bool init(Engine& engine, std::string& error, const std::string& contentDir = {});
    void enableVideoOverlay(Engine& engine);
    void draw(Engine& engine, const CanvasScaler& canvas, int windowW, int windowH, float realFrameSeconds);

    // What the last frame drew, for the frame benchmark.
    struct Stats {
        int items = 0, culled = 0, sceneDraws = 0, programs = 0, uiDraws = 0;
        long sceneIndices = 0;  // vertex indices of the scene's draws, all copies counted
    };
    const Stats& stats() const { return m_stats; }

    // The frame-time readout in the corner (F3).
    void toggleFrameTimes() { m_showFrameTimes = !m_showFrameTimes; }
    bool showingFrameTimes() const { return m_showFrameTimes; }

    // The rewarded-video overlay, when the window plays videos (else null).
    VideoOverlay* videoOverlay() { return m_video.get(); }

private:
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<UiRenderer> m_ui;
    std::unique_ptr<VideoOverlay> m_video;
    std::unique_ptr<SceneCollector> m_collector;
    Stats m_stats;
    bool m_showFrameTimes = false;
    float m_smoothedFrame = 1.0f / 60.0f;
};

}  // namespace lh
