// Which meshes the renderer may draw without their back faces: only solids that close up and
// are wound outwards. Anything else drawn that way would show holes or its inside. And the
// coarser copies of round shapes drawn far away: the same shape and size, an outline within
// the tolerance asked for, and none for a mesh that was edited after the factory made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MeshCache.h"
#include "platform/Render.h"

namespace lh {
namespace {

MeshRef handMade(std::vector<Vec3> pos, std::vector<std::uint32_t> idx) {
    auto m = std::make_shared<Mesh>("hand");
    m->setPositions(pos);
    m->setIndices(idx);
    return m;
}

// A tetrahedron wound outwards, then the same with one face turned and with one face gone.
const std::vector<Vec3> kTetra = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
const std::vector<std::uint32_t> kTetraOut = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

TEST(MeshCache, OnlyOutwardWoundSolidsAreClosed) {
    std::vector<std::uint32_t> inward = kTetraOut, turned = kTetraOut, open = kTetraOut;
    for (std::size_t t = 0; t < inward.size(); t += 3) std::swap(inward[t + 1], inward[t + 2]);
    std::swap(turned[1], turned[2]);
    open.resize(9);
    const std::pair<std::string, MeshRef> cases[] = {
        {"box (faces with corners of their own)", MeshFactory::box(Vec3(2, 40, 3))},
        {"cylinder (its seam closed by sin(2 pi))", MeshFactory::cylinder(0.5f, 2, 16)},
        {"sphere", MeshFactory::sphere()},
        {"tetrahedron wound outwards", handMade(kTetra, kTetraOut)},
        {"tetrahedron wound inwards", handMade(kTetra, inward)},
        {"tetrahedron with one face turned", handMade(kTetra, turned)},
        {"tetrahedron with one face gone", handMade(kTetra, open)},
        {"plane", MeshFactory::plane(27, 400)},
        {"quad", MeshFactory::quad()},
        {"an index past the corners", handMade(kTetra, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 9})},
        {"no triangles", handMade(kTetra, {})},
    };
    const bool expected[] = {true, true, true, true, false, false, false, false, false, false, false};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MeshCache::isClosed(*cases[i].second), expected[i]) << cases[i].first;
}

// The outline of a level, measured on the mesh itself: how far inside the true radius the
// middle of its widest facet edge lies, as a part of the radius.
float measuredGap(const Mesh& m, const Mesh::Recipe& r) {
    float gap = 0;
    const std::vector<Vec3>& p = m.positions();
    for (std::size_t t = 0; t + 2 < m.indices().size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = p[m.indices()[t + k]], b = p[m.indices()[t + (k + 1) % 3]];
            // Edges on the round side only: both ends on the rim (cylinders, cones' bases) or
            // on the sphere.
            const bool sphere = r.kind == Mesh::Recipe::Kind::Sphere;
            auto onRim = [&](const Vec3& v) {
                return sphere ? std::abs(glm::length(v) - r.radius) < 1e-4f
                              : std::abs(glm::length(Vec2(v.x, v.z)) - r.radius) < 1e-4f;
            };
            if (!onRim(a) || !onRim(b)) continue;
            if (!sphere && std::abs(a.y - b.y) > 1e-4f) continue;  // along the side, not round it
            const Vec3 mid = (a + b) * 0.5f;
            const float at = sphere ? glm::length(mid) : glm::length(Vec2(mid.x, mid.z));
            gap = std::max(gap, 1 - at / r.radius);
        }
    return gap;
}

TEST(MeshCache, CoarserRoundShapesKeepTheirSizeAndOutline) {
    const MeshRef shapes[] = {MeshFactory::sphere(0.5f, 14, 10), MeshFactory::cylinder(0.5f, 1, 16),
                              MeshFactory::cone(0.5f, 1, 12), MeshFactory::sphere(2, 24, 16)};
    for (const MeshRef& full : shapes) {
        const Mesh::Recipe& r = full->recipe();
        ASSERT_NE(r.kind, Mesh::Recipe::Kind::None) << full->name();
        std::size_t before = full->indices().size();
        for (int level = 1; level <= MeshCache::kCoarseLevels; ++level) {
            const Mesh::Recipe c = MeshCache::coarser(r, level), above = MeshCache::coarser(r, level - 1);
            if (c.segments == above.segments && c.rings == above.rings) continue;  // at the floor
            const MeshRef m = MeshCache::make(c);
            ASSERT_TRUE(m) << full->name();
            EXPECT_EQ(m->name(), full->name());
            EXPECT_LT(m->indices().size(), before) << full->name() << " level " << level;
            before = m->indices().size();
            // Its facets lie no further inside the true shape than the gap its level is chosen
            // by (and not far less: the choice would be needlessly timid), so its bounds are the
            // full mesh's within that.
            const float gap = MeshCache::outlineGap(c), measured = measuredGap(*m, c);
            EXPECT_LE(measured, gap + 1e-4f) << full->name() << " level " << level;
            EXPECT_GE(measured, gap * 0.6f) << full->name() << " level " << level;
            const Bounds b = m->bounds(), fb = full->bounds();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(b.max[axis], fb.max[axis], gap * r.radius + 1e-4f) << full->name() << " level " << level;
                EXPECT_NEAR(b.min[axis], fb.min[axis], gap * r.radius + 1e-4f) << full->name() << " level " << level;
            }
            EXPECT_TRUE(MeshCache::isClosed(*m)) << full->name() << " level " << level;
        }
    }
}

TEST(MeshCache, TheCoarsestLevelWithinTheToleranceIsChosen) {
    const Mesh::Recipe sphere = MeshFactory::sphere(0.5f, 14, 10)->recipe();
    const Mesh::Recipe pole = MeshFactory::cylinder(0.5f, 1, 16)->recipe();
    const Mesh::Recipe hexagon = MeshFactory::cylinder(0.5f, 1, 6)->recipe();
    struct Case {
        const char* what;
        Mesh::Recipe recipe;
        float radiusPixels;
    } cases[] = {
        {"a big sphere", sphere, 60}, {"a sphere a few pixels across", sphere, 3}, {"a sphere of a pixel", sphere, 0.5f},
        {"a near pole", pole, 20},    {"a far pole", pole, 2},                     {"a speck of a pole", pole, 0.2f},
        {"a hexagon", hexagon, 0.1f}, {"nothing round", Mesh::Recipe{}, 0.1f},
    };
    constexpr float kPixels = 0.3f;
    for (const Case& c : cases) {
        const int level = MeshCache::levelFor(c.recipe, c.radiusPixels, kPixels);
        ASSERT_GE(level, 0) << c.what;
        ASSERT_LE(level, MeshCache::kCoarseLevels) << c.what;
        // A coarser copy keeps within the tolerance of the full mesh (the full one is the picture
        // as it was, however big)...
        if (level > 0) {
            EXPECT_LE(MeshCache::outlineGap(MeshCache::coarser(c.recipe, level)) * c.radiusPixels, kPixels + 1e-6f)
                << c.what;
        }
        // ...and the next level would not be: beyond it, or no coarser.
        if (level < MeshCache::kCoarseLevels) {
            const Mesh::Recipe next = MeshCache::coarser(c.recipe, level + 1),
                               here = MeshCache::coarser(c.recipe, level);
            const bool coarser = next.segments < here.segments || next.rings < here.rings;
            EXPECT_TRUE(!coarser || MeshCache::outlineGap(next) * c.radiusPixels > kPixels) << c.what;
        }
    }
    EXPECT_EQ(MeshCache::levelFor(sphere, 60, kPixels), 0);
    EXPECT_EQ(MeshCache::levelFor(pole, 0.2f, kPixels), MeshCache::kCoarseLevels);
    EXPECT_EQ(MeshCache::levelFor(hexagon, 0.1f, kPixels), 0);  // six round is the floor
    EXPECT_EQ(MeshCache::levelFor(Mesh::Recipe{}, 0.1f, kPixels), 0);
}

TEST(MeshCache, AnEditedShapeHasNoRecipeToMakeItCoarser) {
    const MeshRef sphere = MeshFactory::sphere();
    const Mesh copy = *sphere;  // the same geometry: the same recipe
    EXPECT_EQ(copy.recipe().kind, Mesh::Recipe::Kind::Sphere);
    std::vector<Color> tint(sphere->vertexCount(), Color(1, 0, 0));
    sphere->setColors(tint);
    EXPECT_EQ(sphere->recipe().kind, Mesh::Recipe::Kind::None);
    const MeshRef pole = MeshFactory::cylinder();
    pole->recalculateNormals();
    EXPECT_EQ(pole->recipe().kind, Mesh::Recipe::Kind::None);
    EXPECT_EQ(MeshFactory::box()->recipe().kind, Mesh::Recipe::Kind::None);
}

}  // namespace
}  // namespace lh
