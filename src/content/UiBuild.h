// Small builders for the screen canvases: groups, labels, images and captioned buttons laid
// out in reference pixels (anchored positions are offsets from the parent's centre), and the
// interface's shared colours.
#pragma once

#include <string>

#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace lh {

class GameObject;
class Scene;

namespace uibuild {

inline constexpr Color kCoinColor{1.0f, 0.82f, 0.2f, 1};
inline constexpr Color kButtonColor{0.16f, 0.5f, 0.95f, 1};
inline constexpr Color kRedColor{0.9f, 0.25f, 0.25f, 1};
inline constexpr Color kGreenColor{0.25f, 0.75f, 0.35f, 1};
inline constexpr Color kPanelColor{0.12f, 0.13f, 0.2f, 0.96f};

// A full-screen group object, stretched over its parent.
GameObject* group(Scene& s, const char* name, GameObject* parent, bool active = true);

Text* label(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& text,
            int fontSize, Color color = Color{1, 1, 1, 1});

Image* image(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, Color color,
             SpriteRef sprite = nullptr);

// A button: its image on the button's own object and a bold caption child "<name>Text" (also
// when the caption is empty, so that it can be filled later).
Button* button(Scene& s, const char* name, GameObject* parent, Vec2 size, Vec2 at, const std::string& caption,
               Color color, Callback action, int fontSize = 40);

}  // namespace uibuild
}  // namespace lh
