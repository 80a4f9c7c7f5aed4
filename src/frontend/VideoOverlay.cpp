/*
 * Runs a timed clip for as long as the video service reports one showing in interactive mode, and
 * turns the player's input into the result the service gets. update() keeps the clock, draw()
 * derives the moving picture from it, and press() and back() choose the result by whether it has
 * reached kLength. Ending a clip is just a finishShowing() call, since active() asks the service
 * afresh. An update() has to see the gap between two videos, because that is what restarts the
 * clock for the second.
 */
#include "frontend/VideoOverlay.h"

#include <cmath>
#include <cstdio>

#include "frontend/SpriteSheets.h"
#include "platform/Ads.h"

namespace lh {

bool VideoOverlay::active() const {
    return m_ads.interactive() && m_ads.isShowing();
}

void VideoOverlay::update(float realSeconds) {
    if (!active()) {
        m_playing = false;
        return;
    }
    if (!m_playing) {
        m_playing = true;
        m_elapsed = 0;
        // An input script that asked for a failing or skipped video gets one, window or not
        // (players never set an outcome: theirs is what they press).
        if (m_ads.nextOutcome() == AdsService::Outcome::Failed) {
            m_ads.finishShowing(AdsService::ShowResult::Failed);
            return;
        }
        if (m_ads.nextOutcome() == AdsService::Outcome::Skipped) {
            m_ads.finishShowing(AdsService::ShowResult::Skipped);
            return;
        }
    }
    m_elapsed += realSeconds;
}

UiRect VideoOverlay::skipRect(Vec2 window, float s) {
    // Window y runs upward, so this lies near the top-left corner: in a 720 x 1280 window at scale
    // 1 it spans x 24 to 200 and y 1170 to 1240.
    return {Vec2(24 * s, window.y - 110 * s), Vec2(200 * s, window.y - 40 * s)};
}

UiRect VideoOverlay::closeRect(Vec2 window, float s) {
    return {Vec2(window.x - 110 * s, window.y - 110 * s), Vec2(window.x - 40 * s, window.y - 40 * s)};
}

bool VideoOverlay::press(Vec2 at, Vec2 window, float s) {
    if (!active()) return false;
    auto inside = [at](const UiRect& r) {
        return at.x >= r.min.x && at.x <= r.max.x && at.y >= r.min.y && at.y <= r.max.y;
    };
    // One control is live at a time: a press on the countdown before the end fails both tests and
    // changes nothing, yet is still taken.
    if (canClose() && inside(closeRect(window, s))) {
        m_ads.finishShowing(AdsService::ShowResult::Finished);
    } else if (!canClose() && inside(skipRect(window, s))) {
        m_ads.finishShowing(AdsService::ShowResult::Skipped);
    }
    return true;  // the game under the video sees nothing
}

void VideoOverlay::back() {
    if (!active()) return;
    // Once kLength is reached the key counts as closing the clip, so it reports Finished like the
    // close control.
    m_ads.finishShowing(canClose() ? AdsService::ShowResult::Finished : AdsService::ShowResult::Skipped);
}

void VideoOverlay::draw(UiPainter& p, SpriteSheets& sprites, Vec2 window, float s) {
    if (!active()) return;
    const float t = m_elapsed;
    UiBatch& b = p.batch();
    // Sky.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(window.x, 0), window, Vec2(0, window.y)};
    // The four texture points coincide on the white texture, so the corner colours alone make the
    // gradient, pink at the bottom and dark at the top.
    const Vec2 uv[4] = {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f)};
    const Color sky[4] = {Color(0.9f, 0.3f, 0.45f), Color(0.9f, 0.3f, 0.45f), Color(0.08f, 0.04f, 0.2f),
                          Color(0.08f, 0.04f, 0.2f)};
    b.quad4(b.whiteTexture(), UiBatch::Kind::Rgba, corners, uv, sky);
    // Towers scrolling left, two layers for depth.
    const float ground = window.y * 0.3f;
    for (int layer = 0; layer < 2; ++layer) {
        const float speed = (layer == 0 ? 60.0f : 160.0f) * s;
        const float w = (layer == 0 ? 90.0f : 140.0f) * s;
        const Color col = layer == 0 ? Color(0.18f, 0.08f, 0.3f) : Color(0.08f, 0.04f, 0.14f);
        // The spare towers keep the wrap out of sight: a width of 720 with w at 90 gives 8 + 3 =
        // 11 towers on a strip of 990.
        const int n = static_cast<int>(window.x / w) + 3;
        for (int i = 0; i < n; ++i) {
            const float x = std::fmod(static_cast<float>(i) * w - t * speed, static_cast<float>(n) * w);
            // fmod keeps the sign of its first argument, so a tower past the left edge comes out
            // negative and is moved on by one strip: at scale 1, the first far tower after 2
            // seconds has x -120, below -90, and goes to 870, beyond the right edge of a 720
            // window.
            const float xx = x < -w ? x + static_cast<float>(n) * w : x;
            const float h = (120.0f + 70.0f * static_cast<float>((i * 37 + layer * 11) % 5)) * s *
                            (layer == 0 ? 1.5f : 1.0f);
            p.rect({Vec2(xx, ground), Vec2(xx + w * 0.9f, ground + h)}, col);
            const Color neon =
                (i + layer) % 2 ? Color(0.2f, 0.95f, 1.0f, 0.9f) : Color(1.0f, 0.3f, 0.8f, 0.9f);
            p.rect({Vec2(xx, ground + h - 6 * s), Vec2(xx + w * 0.9f, ground + h)}, neon);
        }
    }
    p.rect({Vec2(0, 0), Vec2(window.x, ground)}, Color(0.06f, 0.04f, 0.1f));
    p.rect({Vec2(0, ground - 4 * s), Vec2(window.x, ground)}, Color(0.2f, 0.95f, 1.0f));
    // The running dog: a paw print bobbing along.
    const SpriteSheets::Region paw = sprites.named("paw");
    const float bob = std::abs(std::sin(t * 9.0f)) * 30 * s;
    const Vec2 dog(window.x * 0.5f, ground + 60 * s + bob);
    p.image(paw.texture, {dog - Vec2(90 * s), dog + Vec2(90 * s)}, paw.uv0, paw.uv1, Color(1, 0.85f, 0.4f));
    p.text("LANEHOUND", {Vec2(0, window.y * 0.62f), Vec2(window.x, window.y * 0.72f)}, 84 * s,
           Color(1, 1, 1));
    p.text("runs all night", {Vec2(0, window.y * 0.56f), Vec2(window.x, window.y * 0.62f)}, 40 * s,
           Color(0.2f, 0.95f, 1.0f));
    if (m_ads.testMode())
        p.text("TEST VIDEO", {Vec2(0, 40 * s), Vec2(window.x, 100 * s)}, 32 * s, Color(1, 1, 1, 0.6f));

    // Countdown in a ring at the top.
    const UiRect closeR = closeRect(window, s);
    if (!canClose()) {
        const UiRect skipR = skipRect(window, s);
        p.roundedRect(skipR, 18 * s, Color(0, 0, 0, 0.55f));
        p.text("SKIP \u25B6", skipR, 34 * s, Color(1, 1, 1));
        char buf[32];
        // Rounded up, so 4.2 seconds left reads 5 and this branch never shows 0.
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(remaining())));
        const SpriteSheets::Region circle = sprites.named("circle");
        p.image(circle.texture, closeR, circle.uv0, circle.uv1, Color(0, 0, 0, 0.55f));
        // The coloured disc is cut to the share of time left, 3 / 5 with two seconds gone; the
        // smaller dark disc drawn after it covers the middle and leaves a ring.
        p.image(circle.texture, closeR, circle.uv0, circle.uv1, Color(1, 0.8f, 0.2f, 0.9f),
                UiPainter::FillMethod::Radial360, remaining() / kLength);
        UiRect inner{closeR.min + Vec2(8 * s), closeR.max - Vec2(8 * s)};
        p.image(circle.texture, inner, circle.uv0, circle.uv1, Color(0.1f, 0.05f, 0.2f));
        p.text(buf, closeR, 36 * s, Color(1, 1, 1));
        p.text("Reward in a moment\u2026", {Vec2(0, window.y - 190 * s), Vec2(window.x, window.y - 130 * s)},
               30 * s, Color(1, 1, 1, 0.85f));
    } else {
        const SpriteSheets::Region close = sprites.named("close");
        p.roundedRect(closeR, 35 * s, Color(0, 0, 0, 0.6f));
        p.image(close.texture, {closeR.min + Vec2(14 * s), closeR.max - Vec2(14 * s)}, close.uv0, close.uv1,
                Color(1, 1, 1));
        p.text("Reward earned \u2713", {Vec2(0, window.y - 190 * s), Vec2(window.x, window.y - 130 * s)},
               32 * s, Color(0.3f, 1.0f, 0.5f));
    }
}

}  // namespace lh
