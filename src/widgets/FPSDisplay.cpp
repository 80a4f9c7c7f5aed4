#include "widgets/FPSDisplay.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace lh {

void FPSDisplay::awake() {
    textBox = gameObject().getComponent<Text>();
    if (textBox) textBox->setText("");
    m_enabled = true;
    Input& in = engine().input();
    if (in.gyroSupported()) in.setGyroEnabled(true);
}

void FPSDisplay::update() {
    if (!m_enabled) return;
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::format(char* buf, std::size_t size) const {
    // Before the first frame is averaged there is no rate to show.
    const double fps = deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    std::snprintf(buf, size, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime) * 1000.0, fps);
}

std::string FPSDisplay::displayText() const {
    if (!m_enabled) return {};
    char buf[64];
    format(buf, sizeof buf);
    return buf;
}

void FPSDisplay::lateUpdate() {
    // Our interface has no immediate-mode pass; the last step of the frame serves the same end.
    // Formatting into a stack buffer keeps the frame free of allocations.
    if (!textBox) return;
    if (!m_enabled) {
        textBox->setText("");
        return;
    }
    char buf[64];
    format(buf, sizeof buf);
    textBox->setText(buf);
}

}  // namespace lh
