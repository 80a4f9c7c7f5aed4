// Keeps its mesh a fixed 100 × 100 quad in the mesh's x-y plane.
// Lifecycle: awake() takes the mesh of its own mesh filter; update() rewrites the vertices.
#pragma once

#include "platform/Component.h"

namespace lh {

class Mesh;

class TextureTile : public Component {
public:
    Mesh* mesh = nullptr;

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
