/*
 * Keeps the player's key bindings in step between the live Input and the text saved in
 * PlayerSettings, and turns the pause action or a lost pad into presses on the pause screens. On
 * awake the saved text is split into words, filtered and bound over the defaults. Later changes go
 * through bind(), which updates Input first and then saves what Input now holds. Saving and
 * loading share one format, key names separated by blanks under a per-action name, so describe()
 * and words() must stay in agreement.
 */
#include "game/InputSettings.h"

#include <cctype>
#include <vector>

#include "game/CanvasManager.h"
#include "game/PausePanelController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"

namespace lh {

namespace {

using A = Input::Action;

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        const std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // Trailing blanks leave start at the end of the text, so this test keeps an empty word
        // out: " a  b " gives just "a" and "b".
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// Names the window can report: those are the keys a player can have pressed.
bool knownKey(const std::string& k) {
    static const char* const kNamed[] = {"space", "left", "right", "up", "down", "pause"};
    for (const char* n : kNamed)
        if (k == n) return true;
    if (k.size() == 1 && (std::islower(static_cast<unsigned char>(k[0])) || std::isdigit(static_cast<unsigned char>(k[0]))))
        return true;
    // Function keys f1 to f12. A leading zero is refused here, so "f01" fails, while "f12" builds
    // n as 1, then 12, and "f13" falls outside the range below.
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f' && k[1] != '0') {
        int n = 0;
        for (std::size_t i = 1; i < k.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(k[i]))) return false;
            n = n * 10 + (k[i] - '0');
        }
        return n >= 1 && n <= 12;
    }
    return false;
}

}  // namespace

std::string InputSettings::savedKey(A a) { return std::string(kKeyPrefix) + Input::actionName(a); }

// Empty slots leave no gap in the text, so a key held only in the second slot is loaded back into
// the first.
std::string InputSettings::describe(const Input& in, A a) {
    std::string out;
    for (int i = 0; i < Input::kKeysPerAction; ++i) {
        const std::string_view k = in.boundKey(a, i);
        if (k.empty()) continue;
        if (!out.empty()) out += ' ';
        out += k;
    }
    return out;
}

void InputSettings::awake() {
    Singleton<InputSettings>::awake();
    applySaved();
}

void InputSettings::applySaved() {
    Input& in = engine().input();
    PlayerSettings* ps = PlayerSettings::instance();
    // Without PlayerSettings at this point, the bindings Input already has stay in force.
    if (!ps) return;
    for (int ai = 0; ai < Input::kActionCount; ++ai) {
        const A a = static_cast<A>(ai);
        if (!Input::isRemappable(a)) continue;
        const std::optional<std::string> saved = ps->inputKeys(savedKey(a));
        if (!saved) continue;  // never changed: the default keys
        std::vector<std::string> keys;
        for (const std::string& k : words(*saved)) {
            if (!knownKey(k) || Input::isReservedKey(k)) {
                engine().log().write(savedKey(a) + ": the key '" + k + "' is not one the game can use; left out");
                continue;
            }
            if (static_cast<int>(keys.size()) < Input::kKeysPerAction) keys.push_back(k);
        }
        // Writes every slot, also those without a saved key; otherwise a default key would linger
        // beside the player's choice.
        for (int i = 0; i < Input::kKeysPerAction; ++i)
            in.bindKey(a, i, i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : "");
    }
}

bool InputSettings::bind(A a, int index, std::string_view key) {
    if (!Input::isRemappable(a) || index < 0 || index >= Input::kKeysPerAction) return false;
    Input& in = engine().input();
    if (!key.empty() && (Input::isReservedKey(key) || !knownKey(std::string(key)))) return false;
    // Declared ahead of the loop so that its scope spans the saves of actions that lose the key as
    // well as the final one.
    PlayerSettings::Transaction together;
    if (!key.empty())
        for (int oi = 0; oi < Input::kActionCount; ++oi)
            for (int i = 0; i < Input::kKeysPerAction; ++i) {
                const A other = static_cast<A>(oi);
                // The target slot is passed over, but the action's other slots are not: moving a
                // key from slot 0 to slot 1 empties slot 0.
                if ((other == a && i == index) || in.boundKey(other, i) != key) continue;
                in.bindKey(other, i, "");
                save(other);
            }
    if (!in.bindKey(a, index, key)) return false;
    save(a);
    return true;
}

void InputSettings::save(A a) {
    if (PlayerSettings* ps = PlayerSettings::instance()) ps->setInputKeys(savedKey(a), describe(engine().input(), a));
}

void InputSettings::resetToDefaults() {
    engine().input().resetBindings();
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return;
    PlayerSettings::Transaction together;
    // Entries are deleted instead of saved as defaults, because applySaved() leaves an action
    // alone when it finds no entry.
    for (int ai = 0; ai < Input::kActionCount; ++ai) ps->deleteInputKeys(savedKey(static_cast<A>(ai)));
}

bool InputSettings::pressPauseButton() {
    CanvasManager* cm = CanvasManager::instance();
    Button* pause = cm ? cm->pauseButton : nullptr;
    if (!pause || !pause->gameObject().activeInHierarchy() || !pause->interactable()) return false;
    return pause->click();
}

void InputSettings::update() {
    const Input& in = engine().input();
    const bool startPressed = in.actionDown(A::Pause);
    // A lost pad can only pause; resuming needs the pause action itself.
    if (!startPressed && !in.padDisconnected()) return;
    CanvasManager* cm = CanvasManager::instance();
    GameObject* panel = cm ? cm->pausePanel : nullptr;
    if (startPressed && panel && panel->activeInHierarchy()) {
        // Start again plays on, as the panel's play button does.
        if (auto* pp = panel->getComponent<PausePanelController>()) pp->play();
        return;
    }
    // Outside a run the pause button is hidden and nothing happens.
    pressPauseButton();
}

}  // namespace lh
