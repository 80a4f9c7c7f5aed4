// The box's tap: runs its actions when the pointer goes down on the box's own contact volume,
// seen from the main camera. Unlike a plain object clicker it does not ask for the first
// volume on the ray, so the invisible stroking area around the menu dog, which stands between
// the camera and the box's near corner, does not swallow the tap. Lifecycle: update() only.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Function.h"

namespace lh {

class CyberBoxClicker : public Component {
public:
    std::vector<Callback> myEvent;

protected:
    void update() override;
};

}  // namespace lh
