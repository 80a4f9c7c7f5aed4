/*
 * Paints the interface's pictures from distance functions and serves them as regions of OpenGL
 * textures. The paint functions layer shapes back to front on a Pictogram, whose bytes become one
 * cell. A lookup through region, named or forSprite ends in sheet, which on first use paints a
 * whole sheet into a one-row atlas, uploads it and keeps it in m_sheets for later calls. The
 * static methods for counting, painting and searching names make no OpenGL calls, while the first
 * lookup in a sheet and the destructor need a current context.
 */
#include "frontend/SpriteSheets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "frontend/Gl.h"
#include "frontend/Mipmaps.h"

namespace lh {

namespace {

constexpr float kPi = 3.14159265358979f;

// A cell painted with signed-distance shapes in unit coordinates (0..1, y up), each edge
// anti-aliased over one pixel.
class Pictogram {
public:
    // The canvas starts fully transparent. It holds floats, so that many blended layers don't pile
    // up rounding errors before bytes rounds once at the end.
    Pictogram() : m_px(static_cast<std::size_t>(SpriteSheets::kCell) * SpriteSheets::kCell * 4, 0.0f) {}

    using Sdf = std::function<float(Vec2)>;

    // Blends the shape over what is already there, so a picture is painted back to front. The
    // function must return a distance in cell units, negative inside and zero on the edge; c.a
    // scales the coverage.
    void shape(const Sdf& sdf, const Color& c) {
        const int n = SpriteSheets::kCell;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at the pixel's centre and flips y: row 0 is at y = 1 - 0.5 / 128, about
                // 0.996, so shapes are described with y up while the rows run top-down.
                const Vec2 p((static_cast<float>(x) + 0.5f) / n, 1.0f - (static_cast<float>(y) + 0.5f) / n);
                // Multiplying by n turns the distance into pixels. A centre on the edge gets 0.5,
                // one half a pixel inside gets 1 and one half a pixel outside gets 0.
                const float cov = std::clamp(0.5f - sdf(p) * n, 0.0f, 1.0f) * c.a;
                if (cov <= 0) continue;
                float* d = &m_px[(static_cast<std::size_t>(y) * n + x) * 4];
                const float a = cov + d[3] * (1 - cov);
                for (int k = 0; k < 3; ++k) {
                    const float src = k == 0 ? c.r : (k == 1 ? c.g : c.b);
                    // The mix is divided by the new alpha because colour is stored without alpha
                    // multiplied in. Over an empty pixel a coverage of 0.5 gives the full source
                    // colour at alpha 0.5, so soft edges don't darken.
                    d[k] = a > 0 ? (src * cov + d[k] * d[3] * (1 - cov)) / a : 0;
                }
                d[3] = a;
            }
    }
    // Cuts a shape out of what is painted.
    void erase(const Sdf& sdf) {
        const int n = SpriteSheets::kCell;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec2 p((static_cast<float>(x) + 0.5f) / n, 1.0f - (static_cast<float>(y) + 0.5f) / n);
                const float cov = std::clamp(0.5f - sdf(p) * n, 0.0f, 1.0f);
                // Only alpha shrinks; at alpha 0 the colour left behind has no weight in a later
                // shape call. The cut goes through all layers painted so far, the glow included,
                // so erase has to follow the shapes it should cut.
                m_px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] *= 1 - cov;
            }
    }
    // A soft halo behind everything: the neon glow of the sheet.
    void glow(Vec2 c, float r, const Color& col) {
        // Two flat discs make a falloff in two steps. With col.a at 1 the outer band has alpha
        // 0.25 and the inner part 0.35 + 0.25 * 0.65, about 0.51. As shape paints on top, glow has
        // to be a picture's first call.
        shape([c, r](Vec2 p) { return glm::length(p - c) - r; }, Color(col.r, col.g, col.b, col.a * 0.25f));
        shape([c, r](Vec2 p) { return glm::length(p - c) - r * 0.85f; },
              Color(col.r, col.g, col.b, col.a * 0.35f));
    }
    // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. The layout of m_px is kept.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out(m_px.size());
        for (std::size_t i = 0; i < m_px.size(); ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(m_px[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        return out;
    }

private:
    // RGBA for each pixel, top row first, with the colour not multiplied by alpha.
    std::vector<float> m_px;
};

// The shape builders capture by value, because the returned function runs after their arguments
// are gone.
Pictogram::Sdf disc(Vec2 c, float r) {
    return [c, r](Vec2 p) { return glm::length(p - c) - r; };
}
// w is the full thickness, centred on r: r 0.25 with w 0.03 covers the radii 0.235 to 0.265.
Pictogram::Sdf ring(Vec2 c, float r, float w) {
    return [c, r, w](Vec2 p) { return std::abs(glm::length(p - c) - r) - w * 0.5f; };
}
// half already includes the rounding, so radius should not exceed the smaller half side. A
// positive angle turns the box counter-clockwise.
Pictogram::Sdf box(Vec2 c, Vec2 half, float radius = 0, float angleDeg = 0) {
    const float a = -angleDeg * kDeg2Rad;
    return [c, half, radius, a](Vec2 p) {
        Vec2 q = p - c;
        // The point is turned by the opposite angle instead of the box, which leaves the simpler
        // distance to an upright box around the origin.
        q = Vec2(q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a));
        const Vec2 d = glm::abs(q) - half + Vec2(radius);
        // The first term is the distance outside the box shrunk by radius, the second the negative
        // depth inside it; at least one of them is zero. Taking off radius then moves the edge
        // back out to half and rounds the corners.
        return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}
// A line with round ends: w is the full width, and the ends reach w / 2 beyond a and b. The two
// points must differ, since the squared length of ba is a divisor.
Pictogram::Sdf segment(Vec2 a, Vec2 b, float w) {
    return [a, b, w](Vec2 p) {
        const Vec2 pa = p - a, ba = b - a;
        // The nearest point's place along the line, held to 0..1 so that past either end the
        // distance is to the end point itself.
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - w * 0.5f;
    };
}
// A convex polygon, its points in either winding.
Pictogram::Sdf polygon(std::vector<Vec2> pts) {
    // Adds up to twice the signed area, of which just the sign matters. The triangle of paintPlay
    // gives about 0.33, so it is counter-clockwise and keeps its order.
    float area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The distance below counts inside as negative for counter-clockwise points.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    return [pts](Vec2 p) {
        // The largest distance to the edge lines is negative only where the point is on the inner
        // side of each, which describes convex outlines alone. Beyond a corner it reads less than
        // the true distance. The outline needs three or more points, and neighbours must differ,
        // as a zero-length edge can't be normalized.
        float d = -1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            const Vec2 e = glm::normalize(b - a);
            d = std::max(d, (p - a).x * e.y - (p - a).y * e.x);
        }
        return d;
    };
}
Pictogram::Sdf star(Vec2 c, float outer, float inner) {
    // Union of five triangles from the centre, each a convex piece of the star.
    std::vector<Pictogram::Sdf> parts;
    for (int i = 0; i < 5; ++i) {
        // The tips lie at 90 degrees and then 72 apart, so the first points straight up. The inner
        // corners sit 36 degrees to each side of a tip.
        const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        const float l = a - kPi / 5, r = a + kPi / 5;
        const Vec2 tip = c + Vec2(std::cos(a), std::sin(a)) * outer;
        const Vec2 pl = c + Vec2(std::cos(l), std::sin(l)) * inner,
                   pr = c + Vec2(std::cos(r), std::sin(r)) * inner;
        parts.push_back(polygon({c, pr, tip, pl}));
    }
    return [parts](Vec2 p) {
        float d = 1e9f;
        // The smallest distance gives the union: being inside one piece is enough.
        for (const auto& s : parts) d = std::min(d, s(p));
        return d;
    };
}

const Color kGold{1.0f, 0.8f, 0.2f};
const Color kGoldDark{0.85f, 0.55f, 0.1f};
const Color kCyan{0.2f, 0.95f, 1.0f};
const Color kMagenta{1.0f, 0.3f, 0.8f};
const Color kSteel{0.72f, 0.76f, 0.84f};
const Color kSteelDark{0.4f, 0.44f, 0.52f};
const Color kInk{0.1f, 0.07f, 0.18f};
const Color kRed{1.0f, 0.25f, 0.3f};
const Color kGreen{0.3f, 1.0f, 0.5f};
const Color kOrange{1.0f, 0.55f, 0.15f};
const Color kWhite{1, 1, 1};

void paintCoin(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.48f, kGold);
    g.shape(disc({0.5f, 0.5f}, 0.38f), kGoldDark);
    g.shape(disc({0.5f, 0.5f}, 0.33f), kGold);
    g.shape(ring({0.5f, 0.5f}, 0.25f, 0.03f), kGoldDark);
    // A paw print in the middle: the game's coin.
    g.shape(disc({0.5f, 0.44f}, 0.085f), kGoldDark);
    for (int i = 0; i < 4; ++i) {
        // Angles of 36, 72, 108 and 144 degrees fan the toes out above the pad.
        const float a = kPi * (0.2f + 0.2f * static_cast<float>(i));
        g.shape(disc(Vec2(0.5f, 0.46f) + Vec2(std::cos(a), std::sin(a)) * 0.14f, 0.04f), kGoldDark);
    }
}

void paintDiamond(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.46f, kCyan);
    // The whole outline goes down first in a darker blue. The facets' soft edges blend with what
    // lies below them, so without this base the glow would show through the joints; the two lower
    // side facets are simply the base left uncovered.
    g.shape(polygon({{0.5f, 0.12f}, {0.86f, 0.58f}, {0.72f, 0.78f}, {0.28f, 0.78f}, {0.14f, 0.58f}}),
            Color(0.1f, 0.6f, 0.9f));
    g.shape(polygon({{0.5f, 0.12f}, {0.64f, 0.58f}, {0.36f, 0.58f}}), Color(0.5f, 0.95f, 1.0f));
    g.shape(polygon({{0.14f, 0.58f}, {0.36f, 0.58f}, {0.28f, 0.78f}}), Color(0.35f, 0.85f, 1.0f));
    g.shape(polygon({{0.64f, 0.58f}, {0.86f, 0.58f}, {0.72f, 0.78f}}), Color(0.2f, 0.7f, 0.95f));
    g.shape(polygon({{0.36f, 0.58f}, {0.64f, 0.58f}, {0.72f, 0.78f}, {0.28f, 0.78f}}),
            Color(0.7f, 1.0f, 1.0f));
}

void paintPliers(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kMagenta);
    g.shape(segment({0.3f, 0.12f}, {0.56f, 0.6f}, 0.1f), kRed);
    g.shape(segment({0.7f, 0.12f}, {0.44f, 0.6f}, 0.1f), kRed);
    g.shape(segment({0.56f, 0.6f}, {0.44f, 0.9f}, 0.08f), kSteel);
    g.shape(segment({0.44f, 0.6f}, {0.56f, 0.9f}, 0.08f), kSteel);
    g.shape(disc({0.5f, 0.6f}, 0.06f), kSteelDark);
}

void paintScrewdriver(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kOrange);
    g.shape(segment({0.52f, 0.52f}, {0.86f, 0.86f}, 0.06f), kSteel);
    g.shape(segment({0.8f, 0.8f}, {0.88f, 0.88f}, 0.09f), kSteelDark);
    // At -45 degrees the upright handle leans to the right and falls in line with the shank.
    g.shape(box({0.33f, 0.33f}, {0.09f, 0.24f}, 0.07f, -45), kOrange);
    g.shape(box({0.33f, 0.33f}, {0.02f, 0.18f}, 0.02f, -45), kGoldDark);
}

void paintWrench(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kCyan);
    g.shape(segment({0.25f, 0.25f}, {0.66f, 0.66f}, 0.11f), kSteel);
    g.shape(disc({0.72f, 0.72f}, 0.17f), kSteel);
    g.shape(disc({0.22f, 0.22f}, 0.09f), kSteel);
    // The slot runs along the diagonal and out past the head's rim, which opens the jaw. Both cuts
    // come last, so the gaps end up transparent, without glow.
    g.erase(box({0.8f, 0.8f}, {0.06f, 0.14f}, 0.0f, -45));
    g.erase(disc({0.22f, 0.22f}, 0.04f));
}

void paintTrophy(Pictogram& g) {
    g.glow({0.5f, 0.55f}, 0.46f, kGold);
    // The handles are painted before the cup, which hides the parts of the rings that lie within
    // it.
    g.shape(ring({0.28f, 0.66f}, 0.09f, 0.04f), kGold);
    g.shape(ring({0.72f, 0.66f}, 0.09f, 0.04f), kGold);
    g.shape(
        polygon(
            {{0.28f, 0.82f}, {0.28f, 0.62f}, {0.4f, 0.44f}, {0.6f, 0.44f}, {0.72f, 0.62f}, {0.72f, 0.82f}}),
        kGold);
    g.shape(box({0.5f, 0.34f}, {0.05f, 0.1f}), kGoldDark);
    g.shape(box({0.5f, 0.2f}, {0.18f, 0.05f}, 0.02f), kGoldDark);
    g.shape(star({0.5f, 0.66f}, 0.1f, 0.045f), kWhite);
}

void paintTrafficLight(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kGreen);
    g.shape(box({0.5f, 0.52f}, {0.17f, 0.36f}, 0.08f), kInk);
    // Heights count from the bottom of the cell, so the lamp at 0.76 is the top one.
    g.shape(disc({0.5f, 0.76f}, 0.09f), kRed);
    g.shape(disc({0.5f, 0.52f}, 0.09f), kGold);
    g.shape(disc({0.5f, 0.28f}, 0.09f), kGreen);
}

void paintWarning(Pictogram& g) {
    g.glow({0.5f, 0.45f}, 0.47f, kOrange);
    g.shape(polygon({{0.1f, 0.14f}, {0.9f, 0.14f}, {0.5f, 0.86f}}), kOrange);
    g.shape(segment({0.5f, 0.6f}, {0.5f, 0.38f}, 0.08f), kInk);
    g.shape(disc({0.5f, 0.25f}, 0.05f), kInk);
}

void paintStar(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kGold);
    g.shape(star({0.5f, 0.47f}, 0.42f, 0.18f), kGold);
    g.shape(star({0.5f, 0.47f}, 0.28f, 0.12f), Color(1.0f, 0.92f, 0.5f));
}

void paintHelmet(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kMagenta);
    // The larger of two distances is the overlap of two shapes: here a disc and the half plane
    // above y = 0.4, which leaves a dome.
    g.shape([](Vec2 p) { return std::max(glm::length(p - Vec2(0.5f, 0.4f)) - 0.36f, 0.4f - p.y); }, kMagenta);
    g.shape(box({0.5f, 0.42f}, {0.38f, 0.05f}, 0.03f), Color(0.6f, 0.15f, 0.55f));
    g.shape(box({0.5f, 0.56f}, {0.22f, 0.07f}, 0.05f), kCyan);
    g.shape(segment({0.5f, 0.76f}, {0.5f, 0.88f}, 0.03f), kSteel);
    g.shape(disc({0.5f, 0.9f}, 0.04f), kRed);
}

void paintTarget(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kRed);
    // Each disc covers the middle of the one before, so the bands depend on painting from the
    // largest to the smallest.
    g.shape(disc({0.5f, 0.5f}, 0.36f), kRed);
    g.shape(disc({0.5f, 0.5f}, 0.26f), kWhite);
    g.shape(disc({0.5f, 0.5f}, 0.16f), kRed);
    g.shape(disc({0.5f, 0.5f}, 0.06f), kWhite);
    g.shape(segment({0.06f, 0.9f}, {0.46f, 0.54f}, 0.05f), kCyan);
}

void paintShield(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kCyan);
    g.shape(
        [](Vec2 p) {
            // The upper part is a plain rectangle, 0.64 wide, from y = 0.5 to 0.86.
            const float top = std::max(std::abs(p.x - 0.5f) - 0.32f, std::max(p.y - 0.86f, 0.5f - p.y));
            // The lower part is an ellipse with half axes 0.32 and 0.4, so its lowest point is at
            // y = 0.1. Scaling by 0.32 gives the true distance sideways only; at the bottom it
            // reads 0.8 of it, which stretches the soft edge to 1.25 pixels.
            const float bottom = glm::length(Vec2((p.x - 0.5f) / 0.32f, (p.y - 0.5f) / 0.4f)) * 0.32f - 0.32f;
            // The ellipse is kept below y = 0.5 and joined to the rectangle. Both parts are zero
            // on that line, but pixel centres lie half a pixel off it, where coverage is already
            // 1, so no seam shows.
            return std::min(top, std::max(bottom, p.y - 0.5f));
        },
        kCyan);
    g.shape(segment({0.35f, 0.52f}, {0.47f, 0.38f}, 0.07f), kInk);
    g.shape(segment({0.47f, 0.38f}, {0.68f, 0.66f}, 0.07f), kInk);
}

void paintPause(Pictogram& g) {
    g.shape(box({0.36f, 0.5f}, {0.08f, 0.3f}, 0.04f), kWhite);
    g.shape(box({0.64f, 0.5f}, {0.08f, 0.3f}, 0.04f), kWhite);
}
void paintPlay(Pictogram& g) {
    g.shape(polygon({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}), kWhite);
}
void paintClose(Pictogram& g) {
    g.shape(segment({0.25f, 0.25f}, {0.75f, 0.75f}, 0.1f), kWhite);
    g.shape(segment({0.25f, 0.75f}, {0.75f, 0.25f}, 0.1f), kWhite);
}
void paintCheck(Pictogram& g) {
    g.shape(segment({0.2f, 0.5f}, {0.42f, 0.26f}, 0.11f), kGreen);
    g.shape(segment({0.42f, 0.26f}, {0.82f, 0.76f}, 0.11f), kGreen);
}
void paintLock(Pictogram& g) {
    g.shape(ring({0.5f, 0.62f}, 0.17f, 0.07f), kSteel);
    // The body is painted over the ring and hides it up to y = 0.58, which leaves the upper arc as
    // the shackle.
    g.shape(box({0.5f, 0.38f}, {0.26f, 0.2f}, 0.04f), kGold);
    g.shape(disc({0.5f, 0.4f}, 0.05f), kInk);
}
void paintGear(Pictogram& g) {
    // Each bar passes through the centre and makes two opposite teeth, so eight bars at steps of
    // 22.5 degrees give sixteen. They reach 0.4, and the disc of 0.3 fills the gaps between them
    // further in.
    for (int i = 0; i < 8; ++i)
        g.shape(box({0.5f, 0.5f}, {0.07f, 0.4f}, 0.02f, 22.5f * static_cast<float>(i)), kSteel);
    g.shape(disc({0.5f, 0.5f}, 0.3f), kSteel);
    g.erase(disc({0.5f, 0.5f}, 0.12f));
}
void paintHeart(Pictogram& g) {
    g.shape(disc({0.36f, 0.6f}, 0.18f), kRed);
    g.shape(disc({0.64f, 0.6f}, 0.18f), kRed);
    g.shape(polygon({{0.2f, 0.54f}, {0.5f, 0.16f}, {0.8f, 0.54f}, {0.5f, 0.66f}}), kRed);
}
void paintBolt(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kCyan);
    // A lightning bolt: two slanted wedges meeting at a step in the middle.
    g.shape(polygon({{0.62f, 0.92f}, {0.3f, 0.46f}, {0.52f, 0.46f}, {0.64f, 0.6f}}), kCyan);
    g.shape(polygon({{0.38f, 0.08f}, {0.7f, 0.56f}, {0.48f, 0.56f}, {0.36f, 0.4f}}), kCyan);
}
void paintClock(Pictogram& g) {
    g.shape(ring({0.5f, 0.5f}, 0.34f, 0.07f), kCyan);
    g.shape(segment({0.5f, 0.5f}, {0.5f, 0.74f}, 0.06f), kWhite);
    g.shape(segment({0.5f, 0.5f}, {0.66f, 0.42f}, 0.06f), kWhite);
}
void paintLegs(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kCyan);
    for (float x : {0.36f, 0.64f}) {
        g.shape(segment({x, 0.85f}, {x + 0.04f, 0.5f}, 0.1f), kSteel);
        g.shape(segment({x + 0.04f, 0.5f}, {x - 0.04f, 0.2f}, 0.09f), kSteel);
        g.shape(disc({x + 0.04f, 0.5f}, 0.06f), kCyan);
        g.shape(box({x + 0.02f, 0.15f}, {0.09f, 0.04f}, 0.02f), kSteelDark);
    }
}
void paintHands(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kGreen);
    g.shape(box({0.5f, 0.38f}, {0.2f, 0.16f}, 0.05f), kSteel);
    for (int i = 0; i < 4; ++i) {
        // The fingers stand at 0.34, 0.447, 0.554 and 0.661. With a half width of 0.035 they span
        // 0.305 to 0.696, just within the palm's 0.3 to 0.7.
        const float x = 0.34f + 0.107f * static_cast<float>(i);
        g.shape(segment({x, 0.5f}, {x, 0.78f}, 0.07f), kSteel);
        g.shape(disc({x, 0.6f}, 0.03f), kGreen);
    }
    g.shape(segment({0.3f, 0.42f}, {0.16f, 0.6f}, 0.07f), kSteel);
}
void paintSound(Pictogram& g) {
    // The speaker as two convex pieces: the box and the cone.
    g.shape(box({0.26f, 0.5f}, {0.08f, 0.12f}), kWhite);
    g.shape(polygon({{0.3f, 0.38f}, {0.52f, 0.2f}, {0.52f, 0.8f}, {0.3f, 0.62f}}), kWhite);
    g.shape(
        [](Vec2 p) {
            // A sound wave is a ring, 0.06 thick, cut to the part right of x = 0.56. The second
            // wave differs only in its radius.
            return std::max(std::abs(glm::length(p - Vec2(0.5f, 0.5f)) - 0.2f) - 0.03f, 0.56f - p.x);
        },
        kWhite);
    g.shape(
        [](Vec2 p) {
            return std::max(std::abs(glm::length(p - Vec2(0.5f, 0.5f)) - 0.32f) - 0.03f, 0.56f - p.x);
        },
        kWhite);
}
void paintMusic(Pictogram& g) {
    g.shape(disc({0.32f, 0.28f}, 0.1f), kWhite);
    g.shape(disc({0.7f, 0.34f}, 0.1f), kWhite);
    // The stems stand 0.09 right of the heads' centres, inside the radius of 0.1, so that each
    // stem joins its head without a gap.
    g.shape(segment({0.41f, 0.28f}, {0.41f, 0.8f}, 0.05f), kWhite);
    g.shape(segment({0.79f, 0.34f}, {0.79f, 0.86f}, 0.05f), kWhite);
    g.shape(segment({0.41f, 0.8f}, {0.79f, 0.86f}, 0.09f), kWhite);
}
void paintPaw(Pictogram& g) {
    g.shape(disc({0.5f, 0.36f}, 0.17f), kWhite);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * (0.2f + 0.2f * static_cast<float>(i));
        g.shape(disc(Vec2(0.5f, 0.4f) + Vec2(std::cos(a), std::sin(a)) * 0.3f, 0.085f), kWhite);
    }
}
void paintBox(Pictogram& g) {
    g.glow({0.5f, 0.5f}, 0.47f, kMagenta);
    g.shape(box({0.5f, 0.42f}, {0.32f, 0.24f}, 0.04f), Color(0.25f, 0.15f, 0.45f));
    g.shape(box({0.5f, 0.7f}, {0.36f, 0.07f}, 0.03f), kMagenta);
    // The strap is painted last because it crosses both the lid and the body.
    g.shape(box({0.5f, 0.45f}, {0.06f, 0.27f}), kCyan);
}
void paintCircle(Pictogram& g) {
    // A radius of 0.48 leaves about 2.5 pixels to the cell's border, so the soft edge is not cut
    // off.
    g.shape(disc({0.5f, 0.5f}, 0.48f), kWhite);
}
void paintRounded(Pictogram& g) {
    g.shape(box({0.5f, 0.5f}, {0.48f, 0.48f}, 0.16f), kWhite);
}

// The lessons' hint pictures. Each shape is first laid down a little larger in ink, so that
// the white reads over the bright city as well as over the dark sky.
Pictogram::Sdf grown(Pictogram::Sdf f, float by) {
    // Lowering the distance moves the edge outwards by the given amount. Corners of a polygon stay
    // pointed, because its distance comes from straight edge lines.
    return [f, by](Vec2 p) { return f(p) - by; };
}
// A hand seen from behind, the index finger up: its tip is at (0.42, 0.93) of the cell, the
// point the hint places on the screen.
void paintHand(Pictogram& g) {
    // The index finger ends at 0.86, and half its width adds 0.065, which gives the tip's height
    // of about 0.93. Changing either number moves the point that the hint relies on.
    const std::vector<Pictogram::Sdf> parts = {
        segment({0.42f, 0.86f}, {0.42f, 0.48f}, 0.13f),      // index finger
        box({0.54f, 0.33f}, {0.2f, 0.17f}, 0.08f),            // palm
        segment({0.55f, 0.5f}, {0.55f, 0.44f}, 0.12f),        // folded fingers
        segment({0.66f, 0.47f}, {0.66f, 0.41f}, 0.11f),
        segment({0.76f, 0.43f}, {0.76f, 0.37f}, 0.1f),
        segment({0.36f, 0.34f}, {0.25f, 0.5f}, 0.11f),        // thumb
    };
    // The ink of all parts goes down before any white. Outlining and filling part by part would
    // draw ink lines across the parts already filled.
    for (const auto& part : parts) g.shape(grown(part, 0.035f), kInk);
    g.shape(grown(box({0.55f, 0.1f}, {0.16f, 0.08f}, 0.03f), 0.03f), kInk);
    for (const auto& part : parts) g.shape(part, kWhite);
    g.shape(box({0.55f, 0.1f}, {0.16f, 0.08f}, 0.03f), kCyan);  // the cuff
    g.shape(segment({0.42f, 0.84f}, {0.42f, 0.72f}, 0.05f), Color(1, 0.85f, 0.8f));  // the nail
}
// An arrow pointing right, drawn for a cell stretched about three times as wide as high.
void paintArrow(Pictogram& g) {
    const Pictogram::Sdf shaft = box({0.37f, 0.5f}, {0.33f, 0.15f}, 0.06f);
    const Pictogram::Sdf head = polygon({{0.64f, 0.06f}, {0.97f, 0.5f}, {0.64f, 0.94f}});
    // As with the hand, both outlines come first, or the head's ink would cut across the white
    // shaft.
    g.shape(grown(shaft, 0.04f), kInk);
    g.shape(grown(head, 0.04f), kInk);
    g.shape(shaft, kWhite);
    g.shape(head, kWhite);
}
void paintTapRing(Pictogram& g) {
    // The ink ring is 0.1 thick and the white one on the same radius 0.06, so 0.02 of ink stays
    // visible on each side.
    g.shape(ring({0.5f, 0.5f}, 0.4f, 0.1f), kInk);
    g.shape(ring({0.5f, 0.5f}, 0.4f, 0.06f), kWhite);
    g.shape(ring({0.5f, 0.5f}, 0.26f, 0.03f), Color(1, 1, 1, 0.6f));
}

// Ties a picture's name to the function that paints it.
struct Named {
    const char* name;
    void (*paint)(Pictogram&);
};
// An entry's position is its cell in the "ui" sheet. pictureFor takes the first entry whose name
// occurs in the searched text, so a name that contains another one has to stand before it.
const Named kUiPictures[] = {
    {"coin", paintCoin},     {"diamond", paintDiamond},
    {"shield", paintShield}, {"pause", paintPause},
    {"play", paintPlay},     {"close", paintClose},
    {"check", paintCheck},   {"lock", paintLock},
    {"settings", paintGear}, {"heart", paintHeart},
    {"laser", paintBolt},    {"slowmo", paintClock},
    {"helmet", paintHelmet}, {"legs", paintLegs},
    {"hands", paintHands},   {"sound", paintSound},
    {"music", paintMusic},   {"paw", paintPaw},
    {"cyberbox", paintBox},  {"star", paintStar},
    {"pliers", paintPliers}, {"screwdriver", paintScrewdriver},
    {"wrench", paintWrench}, {"target", paintTarget},
    {"circle", paintCircle}, {"rounded", paintRounded},
    // After "hands", which a longer name must find first.
    {"hand", paintHand},     {"arrow", paintArrow},
    {"tapring", paintTapRing},  // names are matched in lower case
};

}  // namespace

// Matches the whole name and its case, unlike pictureFor: "coin" gives 0, "Coin" gives -1.
int SpriteSheets::namedIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kUiPictures); ++i)
        if (name == kUiPictures[i].name) return static_cast<int>(i);
    return -1;
}

int SpriteSheets::count(std::string_view sheet) {
    // This number and the one for devices must match the lengths of the arrays in paint, which
    // checks its index against count alone; a larger number would read past the array's end.
    if (sheet == "Images/icons") return 6;
    if (sheet == "Images/devices") return 5;
    if (sheet == "ui") return static_cast<int>(std::size(kUiPictures));
    return 0;
}

std::vector<std::uint8_t> SpriteSheets::paint(std::string_view sheet, int index) {
    // An unknown sheet has a count of 0, so this test turns away each index for it too.
    if (index < 0 || index >= count(sheet)) return {};
    Pictogram g;
    if (sheet == "Images/icons") {
        void (*const icons[])(Pictogram&) = {paintTrophy, paintTrafficLight, paintWarning,
                                             paintStar,   paintHelmet,       paintTarget};
        icons[index](g);
    } else if (sheet == "Images/devices") {
        // In the order of the cyber box's reward types.
        void (*const devices[])(Pictogram&) = {paintPliers, paintScrewdriver, paintWrench, paintCoin,
                                               paintDiamond};
        devices[index](g);
    } else {
        // Just the three known sheets pass the test above, so this branch is the "ui" sheet.
        kUiPictures[index].paint(g);
    }
    return g.bytes();
}

SpriteSheets::~SpriteSheets() {
    // Deleting textures needs the OpenGL context that made them, so this object has to go before
    // the context does.
    for (const Sheet& s : m_sheets) glDeleteTextures(1, &s.texture);
}

// Finds a sheet or builds it. The pointer leads into m_sheets, so it holds only until another
// sheet is added; region uses it at once and doesn't keep it. Building binds the new texture and
// doesn't restore the earlier binding.
const SpriteSheets::Sheet* SpriteSheets::sheet(std::string_view name) {
    for (const Sheet& s : m_sheets)
        if (s.name == name) return &s;
    const int n = count(name);
    // Unknown names are not stored, so they cost a search each time but no texture.
    if (n == 0) return nullptr;
    // One row of cells; rows of the texture top-down as painted.
    const int w = kCell * n;
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(w) * kCell * 4, 0);
    for (int i = 0; i < n; ++i) {
        const std::vector<std::uint8_t> cell = paint(name, i);
        // Cells stand side by side, so they are copied row by row. In the devices sheet w is 640,
        // and row 1 of cell 2 starts at pixel 640 + 256 = 896, byte 3584.
        for (int y = 0; y < kCell; ++y)
            std::copy_n(&cell[static_cast<std::size_t>(y) * kCell * 4], kCell * 4,
                        &atlas[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(i) * kCell) * 4]);
    }
    Sheet s;
    s.name = std::string(name);
    s.cells = n;
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    uploadMipmapped(GL_RGBA8, GL_RGBA, w, kCell, 4, atlas.data());
    // This filter reads the smaller mip levels, so the texture needs its complete chain to be
    // usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at the atlas's outer edges from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_sheets.push_back(s);
    return &m_sheets.back();
}

SpriteSheets::Region SpriteSheets::region(std::string_view sheetName, int index) {
    const Sheet* s = sheet(sheetName);
    // A negative index, such as the -1 of a failed name search, ends here as an empty region.
    if (!s || index < 0 || index >= s->cells) return {};
    // One cell's share of the width: picture 2 of 5 spans u from 0.4 to 0.6.
    const float w = 1.0f / static_cast<float>(s->cells);
    // Texture rows run top-down, so the picture's bottom is at v = 1.
    return {s->texture, Vec2(w * static_cast<float>(index), 1), Vec2(w * static_cast<float>(index + 1), 0)};
}

SpriteSheets::Region SpriteSheets::named(std::string_view name) {
    return region("ui", namedIndex(name));
}

int SpriteSheets::pictureFor(std::string_view name) {
    // Names like "coinIcon" or "btn_pause" still find their picture (compared without a copy:
    // this runs for every image every frame).
    auto contains = [name](std::string_view word) {
        if (word.size() > name.size()) return false;
        for (std::size_t i = 0; i + word.size() <= name.size(); ++i) {
            // Only the searched name is lowered, so the words themselves must be in lower case.
            std::size_t k = 0;
            while (k < word.size() && std::tolower(static_cast<unsigned char>(name[i + k])) == word[k]) ++k;
            if (k == word.size()) return true;
        }
        return false;
    };
    // Picture names go before aliases: "bestCoin" gives the coin, not the star. An empty name
    // matches nothing.
    for (const Named& n : kUiPictures)
        if (contains(n.name)) return namedIndex(n.name);
    // Words the interface uses for things that have a picture under another name.
    static const char* const aliases[][2] = {{"score", "paw"},   {"step", "paw"},     {"best", "star"},
                                             {"record", "star"}, {"armor", "shield"}, {"fire", "laser"},
                                             {"slow", "slowmo"}};
    for (const auto& a : aliases)
        if (contains(a[0])) return namedIndex(a[1]);
    return -1;
}

SpriteSheets::Region SpriteSheets::forSprite(std::string_view sheetName, int index, std::string_view name) {
    if (sheetName == "Images/icons" || sheetName == "Images/devices") {
        const Region r = region(sheetName, index);
        // An index outside the sheet gives texture 0 and falls through to the search by name.
        if (r.texture) return r;
    }
    const int picture = pictureFor(name);
    return picture >= 0 ? region("ui", picture) : named("rounded");
}

}  // namespace lh
