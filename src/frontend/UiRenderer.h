// Draws the interface: every active canvas of the scene (screen-space over the picture,
// world-space ones placed in the scene), the frame-time readout and the video overlay, through
// one UiBatch with the font atlas and the painted sprite sheets. No lifecycle calls;
// FrameRenderer calls it after the 3D pass.
#pragma once

#include <string>

#include "frontend/CanvasScaler.h"
#include "frontend/FontAtlas.h"
#include "frontend/SpriteSheets.h"
#include "frontend/UiBatch.h"
#include "frontend/UiPainter.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace lh {

class Engine;
class GameObject;
class Image;
class Text;
struct SceneView;

class UiRenderer {
public:
    UiRenderer() : m_painter(m_batch, m_font) {}

    // Finds the font (frontend/FontFinder.h), `contentDir` being one of the places it looks.
    bool init(std::string& error, const std::string& contentDir = {});

    // World-space canvases, drawn into the 3D picture with its depth.
    void drawWorldCanvases(Engine& engine, const SceneView& view);
    // Screen-space canvases over the picture, and the keyboard focus ring over them.
    void drawScreenCanvases(Engine& engine, const CanvasScaler& canvas);
    // The F3 readout: frame time and rate, in frameTimesArea().
    void drawFrameTimes(const CanvasScaler& canvas, float frameSeconds);
    // Where the readout stands, in reference pixels of the layout: the bottom-left corner, where
    // no screen of the game puts a control (the top-left corner holds the settings, pause and
    // back buttons).
    static Rect frameTimesArea() { return Rect{6, 6, 100, 46}; }

    UiPainter& painter() { return m_painter; }
    SpriteSheets& sprites() { return m_sprites; }
    UiBatch& batch() { return m_batch; }

private:
    // An element and its children; `worldToLocal` takes world points into the canvas plane.
    void drawElement(GameObject& obj, const Mat4& worldToLocal);
    void drawImage(const Image& image, const Vec2 corners[4], const UiRect& bounds);
    void drawText(const Text& t, const UiRect& bounds, float scale);
    void drawFocus(Engine& engine);

    UiBatch m_batch;
    FontAtlas m_font;
    FontAtlas m_bold;
    bool m_hasBold = false;
    UiPainter m_painter;
    SpriteSheets m_sprites;
};

}  // namespace lh
