/*
 * Writes the same four corners to the mesh on every update, so a change made to them elsewhere
 * lasts until the next one.
 */
#include "widgets/TextureTile.h"

#include <array>

#include "platform/GameObject.h"

namespace lh {

void TextureTile::awake() {
    if (auto* r = gameObject().getComponent<MeshRenderer>()) mesh = r->mesh();
}

void TextureTile::update() {
    if (!mesh) return;
    static constexpr std::array<Vec3, 4> kQuad{Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(0, 100, 0), Vec3(100, 100, 0)};
    mesh->setPositions(kQuad);
}

}  // namespace lh
