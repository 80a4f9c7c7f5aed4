/*
 * Builds interface elements in layers, each a thin step over createElement(). The element is made
 * first, then its graphic component is added to the same object and filled in. button() reuses
 * image() for its face and label() for its caption, so a change to either also shows in buttons.
 */
#include "content/UiBuild.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace lh::uibuild {

GameObject* group(Scene& s, const char* name, GameObject* parent, bool active) {
    RectTransform* rt = createElement(s, name, parent, Vec2(Canvas::kReferenceWidth, Canvas::kReferenceHeight));
    rt->stretchToParent();
    rt->gameObject().setActive(active);
    return &rt->gameObject();
}

Text* label(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& text,
            int fontSize, Color color) {
    RectTransform* rt = createElement(s, name, parent, size, at);
    Text* t = rt->gameObject().addComponent<Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->setColor(color);
    return t;
}

Image* image(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color, SpriteRef sprite) {
    RectTransform* rt = createElement(s, name, parent, size, at);
    Image* img = rt->gameObject().addComponent<Image>();
    img->setColor(color);
    img->sprite = std::move(sprite);
    return img;
}

Button* button(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& caption,
               Color color, Callback action, int fontSize) {
    Image* img = image(s, name, parent, size, at, color);
    Button* b = img->gameObject().addComponent<Button>();
    b->setTargetGraphic(img);
    // An empty action registers no listener, so the button can be built first and given its action
    // afterwards.
    if (action) b->addListener(std::move(action));
    // The caption exists even when empty: windows fill theirs when they open.
    const std::string captionName = std::string(name) + "Text";
    // Parented to the button's object with the same size and no offset, the caption covers the
    // face; with no colour passed it takes label()'s default white.
    Text* t = label(s, captionName.c_str(), &img->gameObject(), size, Vec2(0), caption, fontSize);
    t->bold = true;
    return b;
}

}  // namespace lh::uibuild
