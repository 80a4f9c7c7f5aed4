/*
 * Runs the key-binding view as a small state machine held in m_row: -1 means idle, another value
 * is the row that waits for a key. listen() starts the wait and turns the input's capture on,
 * update() polls for the captured key and binds it through InputSettings, and refresh() redraws
 * the captions from the current bindings. Both stopListening() and onDisable() end a wait by
 * releasing the capture and setting m_row back to -1.
 */
#include "game/ControlsPanelController.h"

#include <cctype>
#include <string>

#include "game/CanvasManager.h"
#include "game/InputSettings.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace lh {

namespace {

constexpr const char* kIdleHint = "Choose a key to change it";

void showBackButton(bool shown) {
    CanvasManager* cm = CanvasManager::instance();
    if (cm && cm->backButton) cm->backButton->setActive(shown);
}

}  // namespace

const char* ControlsPanelController::actionCaption(Input::Action a) {
    switch (a) {
        case Input::Action::Left: return "LEFT";
        case Input::Action::Right: return "RIGHT";
        case Input::Action::Up: return "JUMP";
        case Input::Action::Down: return "DUCK";
        case Input::Action::Tap: return "FIRE";
        case Input::Action::Pause: return "PAUSE";
        case Input::Action::Back: return "BACK";
    }
    return "";
}

std::string ControlsPanelController::caption(std::string_view key) {
    if (key.empty()) return "-";
    std::string out(key);
    // toupper() is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void ControlsPanelController::show() {
    gameObject().setActive(true);
    if (covered) covered->setActive(false);
    showBackButton(false);
    refresh();
}

void ControlsPanelController::back() {
    stopListening();
    gameObject().setActive(false);
    if (covered) covered->setActive(true);
    showBackButton(true);
}

void ControlsPanelController::listen(int row, int place) {
    // Out-of-range requests are dropped here, so update() can index kActions with m_row without
    // checking it again.
    if (row < 0 || row >= static_cast<int>(kActions.size()) || place < 0 || place >= Input::kKeysPerAction) return;
    m_row = row;
    m_place = place;
    engine().input().setCapture(true);
    if (hint)
        hint->setText(std::string("Press a key for ") + actionCaption(kActions[static_cast<std::size_t>(row)]) +
                      "\n(Escape: keep it, Backspace: none)");
    refresh();
}

void ControlsPanelController::resetToDefaults() {
    stopListening();
    if (InputSettings* is = InputSettings::instance()) is->resetToDefaults();
    refresh();
}

void ControlsPanelController::stopListening() {
    // The capture is released only if a wait is under way; when idle, this call just restores the
    // hint.
    if (m_row >= 0) engine().input().setCapture(false);
    m_row = -1;
    if (hint) hint->setText(kIdleHint);
}

void ControlsPanelController::update() {
    if (m_row < 0) return;
    const std::string key(engine().input().capturedKey());
    if (key.empty()) return;
    const Input::Action a = kActions[static_cast<std::size_t>(m_row)];
    // Row and place are read before stopListening(), which resets m_row to -1.
    const int place = m_place;
    stopListening();
    if (key == "escape" || key == "pad.b") {
        refresh();
        return;
    }
    InputSettings* is = InputSettings::instance();
    const bool bound = is && is->bind(a, place, key == "backspace" ? "" : key);
    refresh();
    // This has to follow stopListening(), whose idle hint would otherwise replace the refusal.
    if (!bound && hint) hint->setText(caption(key) + " belongs to the game itself; choose another key");
}

void ControlsPanelController::onDisable() {
    // Hidden while waiting (the screen left by the pointer): the keyboard goes back to the game.
    if (m_row >= 0) engine().input().setCapture(false);
    m_row = -1;
}

void ControlsPanelController::refresh() {
    const Input& in = engine().input();
    for (std::size_t r = 0; r < kActions.size(); ++r)
        for (int p = 0; p < Input::kKeysPerAction; ++p) {
            Text* t = keyTexts[r][static_cast<std::size_t>(p)];
            if (!t) continue;
            const bool waiting = m_row == static_cast<int>(r) && m_place == p;
            t->setText(waiting ? "..." : caption(in.boundKey(kActions[r], p)));
        }
}

}  // namespace lh
