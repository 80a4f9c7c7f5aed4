// The game's one modal window: a title, a picture, a body text, an optional reward line and one
// or two buttons, described by an InfoWindowStruct. A fresh copy of the window template shows
// each message: it animates in on show(), calls the record's callbacks on presses (none once it
// is closing), and animates out and destroys itself on closeWindow(). No lifecycle calls of its
// own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Function.h"
#include "platform/Resources.h"
#include "platform/Tween.h"

namespace lh {

class GameObject;
class Image;
class Text;

struct InfoWindowStruct {
    enum class Type : std::int32_t { OneButton = 0, TwoButtons = 1 };
    enum class RewardedType : std::int32_t { None = 0, Coins = 1, Diamonds = 2 };

    std::string title;
    std::string text;
    Callback redCallback;
    Callback greenCallback;
    Callback okCallback;  // carried along; the window never calls it
    SpriteRef sprite;
    std::string greenButtonCaption;
    std::string redButtonCaption;
    std::string okButtonCaption;
    Type type = Type::OneButton;
    int rewardedValue = 0;
    RewardedType rewardedType = RewardedType::None;
    int fontSize = 0;  // 0 or less keeps the template's size
};

class InfoWindow : public Component {
public:
    // Opening and closing animation lengths, seconds of game time.
    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kCloseSeconds = 0.15f;

    Text* titleText = nullptr;
    Text* bodyText = nullptr;
    Image* picture = nullptr;
    GameObject* panel = nullptr;
    Image* panelImage = nullptr;
    Image* underlineImage = nullptr;
    Image* redButtonImage = nullptr;
    Image* greenButtonImage = nullptr;
    Image* okButtonImage = nullptr;
    Text* redButtonText = nullptr;
    Text* greenButtonText = nullptr;
    Text* okButtonText = nullptr;
    GameObject* coinIcon = nullptr;
    Text* coinValueText = nullptr;
    InfoWindowStruct content;

    void show(const InfoWindowStruct& info);
    void redButtonPress();
    void greenButtonPress();
    void closeWindow();
    void destroyWindow();
    void setValues(const std::string& title, const std::string& text, SpriteRef sprite, Callback callback,
                   Callback rewardedCallback);

    bool closing() const { return m_closing; }

private:
    Sequence m_showSequence;
    bool m_closing = false;
};

}  // namespace lh
