// A radial progress circle with its number: the fill fraction drives the image and the label
// reads ten times it (the tool circles show cards held out of 10).
// Lifecycle: awake() takes the image of its own object and starts empty.
#pragma once

#include "platform/Component.h"

namespace lh {

class Image;
class Text;

class ProgressBarCircle : public Component {
public:
    Image* bar = nullptr;
    Text* text = nullptr;

    void setValue(float value);

protected:
    void awake() override;
};

}  // namespace lh
