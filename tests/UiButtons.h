// A test's plain image button: a rectangle of `size` reference pixels centred at `centre`,
// anchored to the bottom-left of its parent.
#pragma once

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace lh {

inline Button* placeButton(Scene& scene, GameObject* parent, const char* name, Vec2 size, Vec2 centre) {
    RectTransform* rt = createElement(scene, name, parent, size);
    rt->setAnchors(Vec2(0, 0), Vec2(0, 0));
    rt->setAnchoredPosition(centre);
    rt->gameObject().addComponent<Image>();
    return rt->gameObject().addComponent<Button>();
}

}  // namespace lh
