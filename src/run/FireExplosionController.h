// The fire of a fallen car: travels towards the dog with the road like everything on it.
// Uses update().
#pragma once

#include "platform/Component.h"

namespace lh {

class FireExplosionController : public Component {
protected:
    void update() override;
};

}  // namespace lh
