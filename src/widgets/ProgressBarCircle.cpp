#include "widgets/ProgressBarCircle.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

void ProgressBarCircle::awake() {
    bar = gameObject().getComponent<Image>();
    setValue(0);
}

void ProgressBarCircle::setValue(float value) {
    if (text) {
        // Up to 7 significant digits, no trailing zeros: 3 cards read "3", not "3.000000".
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value * 10));
        text->setText(buf);
    }
    if (bar) bar->setFillAmount(value);
}

}  // namespace lh
