// A bar that stretches along x with a slider's value.
// Lifecycle: awake() follows the slider's value-changed event and takes its present value.
#pragma once

#include "platform/Component.h"

namespace lh {

class Slider;

class ProgressBarSteps : public Component {
public:
    Slider* slider = nullptr;

    void changeFill(float value);

protected:
    void awake() override;
};

}  // namespace lh
