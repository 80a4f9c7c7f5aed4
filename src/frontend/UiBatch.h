// Batches flat 2D quads and triangles for the interface, in window pixels with the origin
// bottom-left: solid colour, RGBA textures (sprites) and the font atlas (coverage in the red
// channel), flushed whenever the texture changes or plain opaque colour gives way to blended
// drawing (or back). Vertex memory is reserved once, so a steady frame allocates nothing. No
// lifecycle calls; the UI renderer owns it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/GlProgram.h"
#include "platform/Math.h"

namespace lh {

class UiBatch {
public:
    enum class Kind { Rgba = 0, Coverage = 1 };
    struct Vertex {
        float x, y, u, v, r, g, b, a, kind;
    };

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    bool init(std::string& error);

    // Starts a pass over a window of the given size in pixels.
    void begin(int windowW, int windowH);
    // Starts a pass whose 2D points are mapped to clip space by `toClip` (world-space canvases),
    // tested against the scene's depth.
    void begin(const Mat4& toClip, bool depthTest);
    void end() { flush(); }

    // An axis-aligned quad from (x0,y0) to (x1,y1), uv from (u0,v0) to (u1,v1).
    void quad(unsigned texture, Kind kind, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c);
    // A quad given by its four corners (counter-clockwise from bottom-left), for rotated elements.
    void quad4(unsigned texture, Kind kind, const Vec2 p[4], const Vec2 uv[4], const Color& c);
    // The same with a colour per corner (gradients).
    void quad4(unsigned texture, Kind kind, const Vec2 p[4], const Vec2 uv[4], const Color c[4]);
    void triangle(unsigned texture, Kind kind, const Vec2 p[3], const Vec2 uv[3], const Color& c);
    void rect(Vec2 p0, Vec2 p1, const Color& c) { quad(m_white, Kind::Rgba, p0, p1, Vec2(0), Vec2(1), c); }

    unsigned whiteTexture() const { return m_white; }
    // Vertices waiting for the next flush (triangles, three at a time).
    const std::vector<Vertex>& pending() const { return m_vertices; }
    // Draws since resetDrawCount() (the frame renderer resets it at the start of a frame).
    int drawCalls() const { return m_drawCalls; }
    void resetDrawCount() { m_drawCalls = 0; }

private:
    void use(unsigned texture, bool opaque);
    void flush();

    GlProgram m_program;
    GlProgram m_solid;  // plain colour, no texture
    // A ring of vertex buffers: each batch fills one the driver is not still drawing from, so
    // no upload waits for earlier draws (a software rasteriser would otherwise finish the
    // whole frame so far at every batch).
    static constexpr int kRing = 16;
    unsigned m_vao[kRing] = {}, m_vbo[kRing] = {};
    std::size_t m_capacity[kRing] = {};  // vertices each buffer holds
    int m_ring = 0;
    unsigned m_white = 0;
    int m_uMatrix = -1, m_uSolidMatrix = -1;
    Mat4 m_matrix{1.0f};
    bool m_depthTest = false;
    unsigned m_texture = 0;
    bool m_opaque = false;  // the pending vertices are plain colour at full alpha
    std::vector<Vertex> m_vertices;
    int m_drawCalls = 0;
};

}  // namespace lh
