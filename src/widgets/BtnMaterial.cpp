/*
 * Polls the button each frame and writes the image's material only when the state differs from
 * prevState, which starts true, so a button enabled from the start keeps the material it has.
 */
#include "widgets/BtnMaterial.h"

#include "platform/GameObject.h"
#include "platform/UI.h"

namespace lh {

void BtnMaterial::awake() {
    btn = gameObject().getComponent<Button>();
    im = gameObject().getComponent<Image>();
}

void BtnMaterial::update() {
    if (!btn || !im) return;
    const bool state = btn->interactable();
    if (state == prevState) return;
    im->material = state ? defaultMaterial : disableMaterial;
    prevState = state;
}

}  // namespace lh
