// Keeps its mesh a fixed 100 × 100 quad in the mesh's x-y plane.
// Lifecycle: awake() takes the mesh of its own mesh renderer; update() rewrites the vertices.
#pragma once

#include "platform/Component.h"
#include "platform/Render.h"

namespace lh {


class TextureTile : public Component {
public:
    MeshRef mesh;

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
