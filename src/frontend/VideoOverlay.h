// The rewarded video as the player sees it in the window: a short full-screen clip (a dog
// running past neon towers) with a countdown, a skip control and, once the countdown is over,
// a close control. It reports the result to the video service (finished only when closed after
// the end, skipped when skipped; an input script's failed or skipped outcome is given at once).
// While it shows, it takes the pointer and the Escape key.
// No lifecycle calls; FrameRenderer draws it and InputBridge hands it the input.
#pragma once

#include "frontend/UiPainter.h"
#include "platform/Math.h"

namespace lh {

class AdsService;
class SpriteSheets;

class VideoOverlay {
public:
    static constexpr float kLength = 5.0f;  // seconds of real time before it can be closed

    explicit VideoOverlay(AdsService& ads) : m_ads(ads) {}

    bool active() const;
    // Advances the clip by real time; starts the clip when the service began a video.
    void update(float realSeconds);
    void draw(UiPainter& painter, SpriteSheets& sprites, Vec2 window, float uiScale);

    // A press at a window point (pixels, y up); true when the overlay took it.
    bool press(Vec2 at, Vec2 window, float uiScale);
    // The back key: skips.
    void back();

    float remaining() const { return m_elapsed >= kLength ? 0 : kLength - m_elapsed; }
    bool canClose() const { return m_elapsed >= kLength; }

    // Control rectangles in window pixels, for drawing and hit tests.
    static UiRect skipRect(Vec2 window, float uiScale);
    static UiRect closeRect(Vec2 window, float uiScale);

private:
    AdsService& m_ads;
    bool m_playing = false;
    float m_elapsed = 0;
};

}  // namespace lh
