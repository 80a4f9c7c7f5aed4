// A frame-time readout: an exponential average of the real frame time shown as milliseconds
// and frames per second. Lifecycle: awake() takes and empties its own label; update()
// averages; lateUpdate() writes the text.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Component.h"

namespace lh {

class Text;

class FpsDisplay : public Component {
public:
    float deltaTime = 0;
    Text* textBox = nullptr;
    bool showing = false;

    void setShowing(bool value) { showing = value; }
    // "16.7 ms (60 fps)", or empty while off.
    std::string displayText() const;

protected:
    void awake() override;
    void update() override;
    void lateUpdate() override;

private:
    void format(char* buf, std::size_t size) const;
};

}  // namespace lh
