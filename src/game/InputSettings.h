// The desktop's controls in the game: the player's own keys for the game's actions, read from
// the save ("Input.<Action>") into the input's bindings at start, and the gamepad's Start (or
// the Pause key) pausing a run and playing on from the pause panel, with a pause when a gamepad
// is unplugged during a run. Lifecycle: awake() applies the saved keys; update() the pause.
#pragma once

#include <string>
#include <string_view>

#include "platform/Input.h"
#include "platform/Singleton.h"

namespace lh {

class InputSettings : public Singleton<InputSettings> {
public:
    static constexpr const char* kKeyPrefix = "Input.";

    // The saved key of an action ("Input.Left").
    static std::string savedKey(Input::Action a);
    // The saved text of an action's keys: its key names separated by a space ("left a").
    static std::string describe(const Input& in, Input::Action a);

    // Gives the key to place `index` of the action, and saves that action's keys. A key held by
    // another action moves here (one key, one meaning). Reserved keys are refused (false).
    bool bind(Input::Action a, int index, std::string_view key);
    // Back to the keys every player starts with; the saved keys of our own are removed.
    void resetToDefaults();
    // Reads the save into the input's bindings. A saved key the game does not know is left out
    // with a line in the debug log; nothing else changes.
    void applySaved();

    // Presses the run's pause button when it shows and takes presses; true if it did.
    static bool pressPauseButton();

protected:
    void awake() override;
    void update() override;

private:
    void save(Input::Action a);
};

}  // namespace lh
