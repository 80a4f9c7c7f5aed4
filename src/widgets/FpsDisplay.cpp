#include "widgets/FpsDisplay.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace lh {

void FpsDisplay::awake() {
    textBox = gameObject().getComponent<Text>();
    if (textBox) textBox->setText("");
    showing = true;
    Input& in = engine().input();
    if (in.gyroSupported()) in.setGyroEnabled(true);
}

void FpsDisplay::update() {
    if (!showing) return;
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FpsDisplay::format(char* buf, std::size_t size) const {
    // Before the first frame is averaged there is no rate to show.
    const double fps = deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    std::snprintf(buf, size, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime) * 1000.0, fps);
}

std::string FpsDisplay::displayText() const {
    if (!showing) return {};
    char buf[64];
    format(buf, sizeof buf);
    return buf;
}

void FpsDisplay::lateUpdate() {
    // Our interface has no immediate-mode pass; the last step of the frame serves the same end.
    // Formatting into a stack buffer keeps the frame free of allocations.
    if (!textBox) return;
    if (!showing) {
        textBox->setText("");
        return;
    }
    char buf[64];
    format(buf, sizeof buf);
    textBox->setText(buf);
}

}  // namespace lh
