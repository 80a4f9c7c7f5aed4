/*
 * Ties the object's x scale to a slider; the listener holds only a weak reference, so a value
 * change after the bar is gone does nothing.
 */
#include "widgets/ProgressBarSteps.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

void ProgressBarSteps::awake() {
    if (!slider) return;
    Weak<ProgressBarSteps> self(this);
    slider->addListener([self](float v) {
        if (ProgressBarSteps* s = self.get()) s->changeFill(v);
    });
    transform().setLocalScale(Vec3(slider->value(), 1, 1));
}

void ProgressBarSteps::changeFill(float value) { transform().setLocalScale(Vec3(value, 1, 1)); }

}  // namespace lh
