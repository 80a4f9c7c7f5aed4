/*
 * Compares the button's state with prevState each frame and sets the material only on a change; as
 * prevState starts true, a button disabled from the start changes on the first update.
 */
#include "widgets/ButtonMaterial.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

void ButtonMaterial::awake() {
    button = gameObject().getComponent<Button>();
    image = gameObject().getComponent<Image>();
}

void ButtonMaterial::update() {
    if (!button || !image) return;
    const bool state = button->interactable();
    if (state == prevState) return;
    image->material = state ? defaultMaterial : disabledMaterial;
    prevState = state;
}

}  // namespace lh
