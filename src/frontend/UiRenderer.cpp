/*
 * Draws the canvases by walking their object trees and handing images and text to a painter and
 * its batch. A parent is drawn before its children, so nested elements lie on top. World canvases
 * get a batch pass each, because the matrix belongs to the pass, while the screen canvases share
 * one that ends with the focus ring. init must succeed before anything is drawn.
 */
#include "frontend/UiRenderer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "frontend/FontFinder.h"
#include "frontend/SceneRenderer.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

namespace {

// An alignment names a row and a column at once; this picks the column and vAlign the row.
UiPainter::HAlign hAlign(Text::Alignment a) {
    switch (a) {
        case Text::Alignment::UpperLeft:
        case Text::Alignment::MiddleLeft:
        case Text::Alignment::LowerLeft:
            return UiPainter::HAlign::Left;
        case Text::Alignment::UpperRight:
        case Text::Alignment::MiddleRight:
        case Text::Alignment::LowerRight:
            return UiPainter::HAlign::Right;
        default:
            return UiPainter::HAlign::Centre;
    }
}

UiPainter::VAlign vAlign(Text::Alignment a) {
    switch (a) {
        case Text::Alignment::UpperLeft:
        case Text::Alignment::UpperCenter:
        case Text::Alignment::UpperRight:
            return UiPainter::VAlign::Top;
        case Text::Alignment::LowerLeft:
        case Text::Alignment::LowerCenter:
        case Text::Alignment::LowerRight:
            return UiPainter::VAlign::Bottom;
        default:
            return UiPainter::VAlign::Middle;
    }
}

// Name.ttf becomes Name-Bold.ttf. A path without a lower-case .ttf comes back unchanged, so the
// bold font then loads from the regular file.
std::string boldPath(const std::string& regular) {
    const std::string::size_type dot = regular.rfind(".ttf");
    if (dot == std::string::npos) return regular;
    return regular.substr(0, dot) + "-Bold.ttf";
}

}  // namespace

bool UiRenderer::init(std::string& error, const std::string& contentDir) {
    if (!m_batch.init(error)) return false;
    const FontSearch found = findFont(contentDir);
    if (!found.path) {
        error = found.error();
        return false;
    }
    const std::string path = *found.path;
    if (!m_font.load(path, error)) return false;
    m_font.upload();
    // Bold captions use the bold cut when it sits beside the regular one.
    std::string ignored;
    m_hasBold = m_bold.load(boldPath(path), ignored);
    if (m_hasBold) m_bold.upload();
    return true;
}

// One worldToLocal serves the whole tree because worldCorners() gives world positions, not
// positions relative to the parent. An inactive object hides its children too, but one that merely
// lacks a RectTransform does not.
void UiRenderer::drawElement(GameObject& obj, const Mat4& worldToLocal) {
    if (!obj.activeInHierarchy()) return;
    if (RectTransform* rt = obj.getComponent<RectTransform>()) {
        // Corners in the canvas's own plane: bottom-left, top-left, top-right, bottom-right.
        const std::array<Vec3, 4> w = rt->worldCorners();
        Vec2 c[4];
        for (int i = 0; i < 4; ++i) c[i] = Vec2(worldToLocal * Vec4(w[static_cast<std::size_t>(i)], 1));
        UiRect bounds{glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                      glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
        const Vec2 local = rt->size();
        // Scale tweens (windows popping in) shrink the text with the box.
        const float scale = local.y > 0 ? glm::length(c[1] - c[0]) / local.y : 1.0f;
        if (Image* image = obj.getComponent<Image>(); image && image->enabled()) drawImage(*image, c, bounds);
        if (Text* text = obj.getComponent<Text>(); text && text->enabled()) drawText(*text, bounds, scale);
    }
    for (GameObject* child : obj.children())
        if (child) drawElement(*child, worldToLocal);
}

void UiRenderer::drawImage(const Image& image, const Vec2 c[4], const UiRect& bounds) {
    const Color col = image.drawColor();
    if (col.a <= 0.003f) return;
    SpriteSheets::Region region;
    const std::string& name = image.gameObject().name();
    if (image.sprite) {
        region = m_sprites.forSprite(image.sprite->sheet, image.sprite->index, image.sprite->name);
    } else if (name.find("Icon") != std::string::npos || name.find("icon") != std::string::npos) {
        // An icon placed without a picture ("diamondsIcon") gets the pictogram its name says.
        const SpriteSheets::Region guess = m_sprites.forSprite("", 0, name);
        // A match equal to the "rounded" region counts as no picture, which leaves the element
        // free to take the button look below.
        if (guess.texture && guess.uv0 != m_sprites.named("rounded").uv0) region = guess;
    }
    if (!region.texture && image.fillMethod == Image::FillMethod::None &&
        image.gameObject().getComponent<Selectable>()) {
        // Plain buttons get the city's look: rounded, with a bright neon rim.
        const float h = bounds.size().y;
        // A button 60 high gets radius 18, and the cap of 28 applies from a height of about 93.
        // The inner shape is inset by 4 with a radius 4 smaller, so both arcs share a centre and
        // the rim stays even.
        const float radius = std::min(h * 0.3f, 28.0f);
        const Color rim(std::min(1.0f, col.r * 1.25f + 0.2f), std::min(1.0f, col.g * 1.25f + 0.2f),
                        std::min(1.0f, col.b * 1.25f + 0.2f), col.a);
        m_painter.roundedRect(bounds, radius, rim);
        const UiRect inner{bounds.min + Vec2(4), bounds.max - Vec2(4)};
        m_painter.roundedRect(inner, std::max(0.0f, radius - 4), col);
        // At a height of 60 this strip runs from 13.2 to 4 below the inner top edge.
        const UiRect shine{Vec2(inner.min.x + radius * 0.5f, inner.max.y - h * 0.22f),
                           Vec2(inner.max.x - radius * 0.5f, inner.max.y - 4)};
        m_painter.roundedRect(shine, h * 0.08f, Color(1, 1, 1, 0.12f * col.a));
        return;
    }
    const unsigned tex = region.texture ? region.texture : m_batch.whiteTexture();
    UiRect r = bounds;
    if (image.preserveAspect && image.sprite && image.sprite->height > 0 && bounds.size().y > 0) {
        // Fits the sprite's shape inside the box around the same centre: a 2:1 sprite in a 100 by
        // 100 box becomes 100 by 50.
        const float want = image.sprite->width / image.sprite->height,
                    have = bounds.size().x / bounds.size().y;
        const Vec2 centre = bounds.centre();
        Vec2 half = bounds.size() * 0.5f;
        if (have > want)
            half.x = half.y * want;
        else
            half.y = half.x / want;
        r = {centre - half, centre + half};
    }
    if (image.fillMethod == Image::FillMethod::None && !image.preserveAspect) {
        // Corner by corner, so a turned element (a spinning coin icon) stays turned.
        const Vec2 p[4] = {c[0], c[3], c[2], c[1]};
        const Vec2 uv[4] = {region.uv0, Vec2(region.uv1.x, region.uv0.y), region.uv1,
                            Vec2(region.uv0.x, region.uv1.y)};
        m_batch.quad4(tex, UiBatch::Kind::Rgba, p, uv, col);
        return;
    }
    UiPainter::FillMethod m = UiPainter::FillMethod::Horizontal;
    if (image.fillMethod == Image::FillMethod::Vertical) m = UiPainter::FillMethod::Vertical;
    if (image.fillMethod == Image::FillMethod::Radial360) m = UiPainter::FillMethod::Radial360;
    const float amount = image.fillMethod == Image::FillMethod::None ? 1.0f : image.fillAmount();
    m_painter.image(tex, r, region.uv0, region.uv1, col, m, amount, image.fillOrigin, image.fillClockwise);
}

void UiRenderer::drawText(const Text& t, const UiRect& bounds, float scale) {
    if (t.text().empty()) return;
    const Color col = t.color();
    if (col.a <= 0.003f) return;
    const float size = static_cast<float>(t.fontSize) * scale;
    m_painter.setFont(t.bold && m_hasBold ? m_bold : m_font);
    // A soft drop shadow keeps captions readable over the bright neon.
    const float d = std::max(1.0f, size * 0.05f);
    // y points up, so -d moves the shadow down. Both boxes have the same size, so text() breaks
    // and shrinks the two copies alike and they stay aligned.
    const UiRect shadow{bounds.min + Vec2(d, -d), bounds.max + Vec2(d, -d)};
    m_painter.text(t.text(), shadow, size, Color(0.02f, 0.0f, 0.08f, col.a * 0.55f), hAlign(t.alignment),
                   vAlign(t.alignment), t.wrap);
    m_painter.text(t.text(), bounds, size, col, hAlign(t.alignment), vAlign(t.alignment), t.wrap);
    // Text that picks no font of its own, such as the frame times, relies on the regular one being
    // set.
    m_painter.setFont(m_font);
}

void UiRenderer::drawWorldCanvases(Engine& engine, const SceneView& view) {
    (void)engine;
    const Mat4 viewProj = view.projection * view.view;
    for (Canvas* c : Canvas::live()) {
        if (!c || c->isScreenSpace() || !c->gameObject().activeInHierarchy()) continue;
        // Nested canvases are drawn with their root.
        if (c->gameObject().parent() && c->gameObject().parent()->getComponentInParent<Canvas>()) continue;
        const Mat4 toWorld = c->transform().localToWorldMatrix();
        // A board reads from its front (local -z); from behind its text would show mirrored, so
        // a camera that has gone past it sees nothing, like the back of a sign.
        const Vec3 front = -Vec3(toWorld[2]);
        // For an unrotated board at the origin, front is (0, 0, -1): a camera at z = -5 gives 5
        // and sees it, one at z = 5 gives -5 and does not.
        if (glm::dot(view.cameraPosition - Vec3(toWorld[3]), front) < 0) continue;
        // drawElement() brings corners into the board's plane with the inverse; this matrix takes
        // them back to the world and on to clip space, so they are depth-tested where the board
        // stands.
        m_batch.begin(viewProj * toWorld, true);
        drawElement(c->gameObject(), glm::inverse(toWorld));
        m_batch.end();
    }
}

void UiRenderer::drawScreenCanvases(Engine& engine, const CanvasScaler& canvas) {
    const std::vector<Canvas*>& list = engine.ui().screenCanvases();
    if (list.empty()) return;
    // A screen canvas sits at the world origin: its world units are reference pixels.
    m_batch.begin(canvas.canvasToClip(), false);
    for (Canvas* c : list)
        if (c) drawElement(c->gameObject(), Mat4(1.0f));
    // After the canvases so that it lies on top, and before end() because it uses this pass's
    // matrix.
    drawFocus(engine);
    m_batch.end();
}

void UiRenderer::drawFocus(Engine& engine) {
    Focus& focus = engine.ui().focus();
    if (!focus.visible()) return;
    const std::optional<Rect> r = focus.rect();
    if (!r) return;
    // A bright ring a little outside the control, its yellow breathing towards white in real
    // time so that it reads as the keyboard's and not part of the picture; a dark edge keeps it
    // visible on light buttons.
    const float t = engine.time().realtimeSinceStartup();
    // Runs from 0 to 1 and back about every 1.26 seconds (2 pi / 5), taking green from 0.88 to 1
    // and blue from 0.15 to 0.70.
    const float glow = 0.5f + 0.5f * std::sin(t * 5.0f);
    const Vec2 pad(12.0f);
    const UiRect outer{Vec2(r->xMin(), r->yMin()) - pad, Vec2(r->xMax(), r->yMax()) + pad};
    m_painter.frame(outer, 12, Color(0.05f, 0.0f, 0.12f, 0.85f));
    // The bright band covers 3 to 10 of the 12 units, leaving a dark edge of 3 outside and 2
    // inside.
    const UiRect inner{outer.min + Vec2(3), outer.max - Vec2(3)};
    m_painter.frame(inner, 7, Color(1.0f, 0.88f + 0.12f * glow, 0.15f + 0.55f * glow, 1.0f));
}

void UiRenderer::drawFrameTimes(const CanvasScaler& canvas, float frameSeconds) {
    const Vec2 win = canvas.windowSize();
    const float s = canvas.scale();
    // This pass works in window pixels, so the corner radius and text size below are multiplied by
    // the canvas scale.
    m_batch.begin(static_cast<int>(win.x), static_cast<int>(win.y));
    char buf[64];
    // 0.0167 s prints as 16.7 ms over 60 fps; a zero frame time shows 0 fps instead of dividing by
    // it.
    std::snprintf(buf, sizeof buf, "%.1f ms\n%.0f fps", frameSeconds * 1000.0f,
                  frameSeconds > 0 ? 1.0f / frameSeconds : 0.0f);
    const Rect area = frameTimesArea();
    const UiRect r{canvas.canvasToWindow(area.min()), canvas.canvasToWindow(area.max())};
    m_painter.roundedRect(r, 8 * s, Color(0, 0, 0, 0.55f));
    m_painter.text(buf, r, 19 * s, Color(0.3f, 1.0f, 0.5f));
    m_batch.end();
}

}  // namespace lh
