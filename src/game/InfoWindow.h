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
    enum class Type : std::int32_t { OneBtn = 0, TwoBtns = 1 };
    enum class RewardedType : std::int32_t { None = 0, Coins = 1, Diamonds = 2 };

    std::string m_titleStr;
    std::string m_textStr;
    Callback m_redCallback;
    Callback m_greenCallback;
    Callback m_okCallback;  // carried along; the window never calls it
    SpriteRef m_sprite;
    std::string m_greenBtnStr;
    std::string m_redBtnStr;
    std::string m_okBtnStr;
    Type m_type = Type::OneBtn;
    int m_rewardedValue = 0;
    RewardedType m_rewardedType = RewardedType::None;
    int m_fontSize = 0;  // 0 or less keeps the template's size
};

class InfoWindow : public Component {
public:
    // Opening and closing animation lengths, seconds of game time.
    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kCloseSeconds = 0.15f;

    Text* m_titleText = nullptr;
    Text* m_text = nullptr;
    Image* m_img = nullptr;
    GameObject* m_panel = nullptr;
    Image* m_panelImage = nullptr;
    Image* m_underlineImage = nullptr;
    Image* m_redBtnImage = nullptr;
    Image* m_greenBtnImage = nullptr;
    Image* m_okBtnImage = nullptr;
    Text* m_redBtnText = nullptr;
    Text* m_greenBtnText = nullptr;
    Text* m_okBtnText = nullptr;
    GameObject* m_coinIcon = nullptr;
    Text* m_coinValueText = nullptr;
    InfoWindowStruct m_iws;

    void show(const InfoWindowStruct& iws);
    void redBtnPress();
    void greenBtnPress();
    void closeWindow();
    void destroyWindow();
    void setValues(const std::string& titleText, const std::string& text, SpriteRef sprite, Callback callback,
                   Callback rewardedCallback);

    bool closing() const { return m_closing; }

private:
    Sequence m_showSequence;
    bool m_closing = false;
};

}  // namespace lh
