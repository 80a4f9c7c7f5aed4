// The settings screen's controls view: each remappable action with its two keys, a press on a
// key's button waits for the next key (Escape keeps the old one, Backspace leaves the place
// empty), and a button that puts every key back. The back button and the screen's own controls
// are put away while it shows, as for the credits. Lifecycle: update() takes the awaited key; onDisable() stops waiting, so the
// keyboard is never left caught.
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Input.h"

namespace lh {

class GameObject;
class Text;

class ControlsPanelController : public Component {
public:
    // The actions on the view, top to bottom.
    static constexpr std::array<Input::Action, 6> kActions = {Input::Action::Left, Input::Action::Right,
                                                              Input::Action::Up,   Input::Action::Down,
                                                              Input::Action::Tap,  Input::Action::Pause};

    // The captions of the key buttons, [row][place]; and the line that says what to do.
    std::array<std::array<Text*, Input::kKeysPerAction>, kActions.size()> keyTexts{};
    Text* hint = nullptr;
    GameObject* covered = nullptr;  // the screen's own controls, put away while the view shows

    void show();
    void back();
    // Waits for the key to put in `place` of the row's action.
    void listen(int row, int place);
    void resetToDefaults();
    bool listening() const { return m_row >= 0; }

    // What a key's button shows: "LEFT", "SPACE", "A"; an empty place shows "-".
    static std::string caption(std::string_view key);
    // The action's name on the view ("LEFT", "FIRE", ...).
    static const char* actionCaption(Input::Action a);

protected:
    void update() override;
    void onDisable() override;

private:
    void refresh();
    void stopListening();
    int m_row = -1;
    int m_place = 0;
};

}  // namespace lh
