// Anything with a colour that fades: interface images and text labels (Ui.h) and, through
// their material, renderers (Render.h). Colour and alpha tweens target a Graphic.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace lh {

class Graphic : public Component {
public:
    virtual Color color() const = 0;
    virtual void setColor(const Color& c) = 0;
    float alpha() const { return color().a; }
    void setAlpha(float a) {
        Color c = color();
        c.a = a;
        setColor(c);
    }
};

}  // namespace lh
