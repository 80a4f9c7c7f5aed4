// Turns its object's parent with the device's gyroscope attitude, when there is one.
// Lifecycle: awake() enables the gyroscope; update() copies the attitude.
#pragma once

#include "platform/Component.h"

namespace lh {

class GyroTest : public Component {
protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
