// Scene component that fills the object pools when the scene starts. It is the first object
// of the scene, so its first activation (awake) runs before any other component's start-up.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "run/PoolManager.h"

namespace lh {

class PoolSetup : public Component {
public:
    std::vector<PoolManager::PoolPart> pools;

protected:
    void awake() override;
};

}  // namespace lh
