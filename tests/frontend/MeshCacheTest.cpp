// Which meshes the renderer may draw without their back faces: only solids that close up and
// are wound outwards. Anything else drawn that way would show holes or its inside.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lh
