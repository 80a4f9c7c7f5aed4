// Swaps a button image's material when the button's interactable state changes, so a disabled
// button looks disabled. Lifecycle: awake() takes the button and image of its own object;
// update() watches the state.
#pragma once

#include "platform/Component.h"
#include "platform/Render.h"

namespace lh {

class Button;
class Image;

class ButtonMaterial : public Component {
public:
    MaterialRef defaultMaterial;
    MaterialRef disabledMaterial;
    Button* button = nullptr;
    Image* image = nullptr;
    bool prevState = true;

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
