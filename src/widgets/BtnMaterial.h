// Swaps a button image's material when the button's interactable state changes, so a disabled
// button looks disabled. Lifecycle: awake() takes the button and image of its own object;
// update() watches the state.
#pragma once

#include "platform/Component.h"

namespace lh {

class Button;
class Image;
class Material;

class BtnMaterial : public Component {
public:
    const Material* defaultMaterial = nullptr;
    const Material* disableMaterial = nullptr;
    Button* btn = nullptr;
    Image* im = nullptr;
    bool prevState = true;

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
