/*
 * Collects pointer, key and gamepad events in a queue as they arrive and turns them into state
 * only in beginFrame, which has to run once per frame before the queries are asked. Keyboard keys
 * and gamepad buttons share one table of slots, found by lower-case name. Actions hold slot
 * numbers rather than names, which works because a slot is never removed or renamed once added.
 * The pressed and released flags last until the next beginFrame, while held states carry over from
 * frame to frame.
 */
#include "platform/Input.h"

#include <algorithm>

namespace lh {

namespace {

// Key names are ASCII; std::tolower asks the locale for every letter, and the game asks for
// its keys by name every frame.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Key names compare without case; anything longer than a slot holds is not a key we know.
bool sameName(const std::array<char, Input::kMaxKeyName + 1>& stored, std::string_view name) {
    // A stored name of another length ends elsewhere: most slots fail here at once.
    if (name.size() > static_cast<std::size_t>(Input::kMaxKeyName) || stored[name.size()] != '\0') return false;
    // Only the asked name is lowered, since addKeySlot stores names in lower case already. A
    // stored name shorter than the asked one fails here, when its terminator meets a letter.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (stored[i] != lowerAscii(name[i])) return false;
    return true;
}

// Keeps gamepad buttons apart from keyboard keys in the shared table: "pad.a" and "a" are two
// slots.
constexpr std::string_view kPadPrefix = "pad.";

// Names as padButton takes them, without the prefix. Each must still fit a slot with the prefix
// added: "stickright" becomes 14 characters.
constexpr const char* kPadButtons[] = {"a",     "b",    "x",    "y",         "back",       "start",
                                       "guide", "lb",   "rb",   "up",        "down",       "left",
                                       "right", "stickleft", "stickright", "stickup", "stickdown"};

// Indexed by the Action value, so the order has to follow the enum.
constexpr const char* kActionNames[Input::kActionCount] = {"Left", "Right", "Up", "Down", "Tap", "Back", "Pause"};

// The keys each action starts with, and its fixed gamepad buttons (d-pad and left stick for the
// four directions, A taps, B is back, Start pauses).
struct DefaultBinding {
    const char* keys[Input::kKeysPerAction];
    const char* pad[2];
};
// One row for each Action, in the same order as kActionNames.
constexpr DefaultBinding kDefaults[Input::kActionCount] = {
    {{"left", "a"}, {"pad.left", "pad.stickleft"}},
    {{"right", "d"}, {"pad.right", "pad.stickright"}},
    {{"up", "w"}, {"pad.up", "pad.stickup"}},
    {{"down", "s"}, {"pad.down", "pad.stickdown"}},
    {{"space", ""}, {"pad.a", ""}},
    {{"escape", ""}, {"pad.b", ""}},
    {{"pause", ""}, {"pad.start", ""}},
};

}  // namespace

Input::Input() {
    m_queue.reserve(64);
    resetBindings();
    // Gamepad slots are set only here; resetBindings touches the keyboard keys alone.
    for (int a = 0; a < kActionCount; ++a)
        for (int i = 0; i < kPadPerAction; ++i)
            if (*kDefaults[a].pad[i]) m_bindings[a].pad[i] = static_cast<std::int16_t>(slotFor(kDefaults[a].pad[i]));
}

bool Input::isPadButton(std::string_view button) {
    for (const char* b : kPadButtons)
        if (button == b) return true;
    return false;
}

// Turns "a" into "pad.a" and queues it like a key. The check against the list comes first because
// it also bounds what is copied into the fixed buffer.
void Input::padButton(std::string_view button, bool down) {
    if (!isPadButton(button)) return;
    char name[kMaxKeyName + 1] = {};
    kPadPrefix.copy(name, kPadPrefix.size());
    button.copy(name + kPadPrefix.size(), button.size());
    keyEvent(std::string_view(name, kPadPrefix.size() + button.size()), down);
}

// Goes through the queue too, so it keeps its place among the button events around it.
void Input::padConnection(bool connected) {
    m_queue.push_back({connected ? Event::Kind::PadOn : Event::Kind::PadOff, m_position, -1});
}

const char* Input::actionName(Action a) { return kActionNames[static_cast<int>(a)]; }

std::optional<Input::Action> Input::actionFromName(std::string_view name) {
    for (int a = 0; a < kActionCount; ++a)
        if (name == kActionNames[a]) return static_cast<Action>(a);
    return std::nullopt;
}

// Compares exactly, so the name must be in lower case. bindKey does not ask this, which lets
// resetBindings give Back its "escape"; a caller that remaps keys has to ask first.
bool Input::isReservedKey(std::string_view key) {
    for (const char* k : {"escape", "tab", "enter", "backspace", "shift", "f3", "f11", "p", "r", "t"})
        if (key == k) return true;
    return key.substr(0, kPadPrefix.size()) == kPadPrefix;
}

std::string_view Input::defaultKey(Action a, int index) {
    if (index < 0 || index >= kKeysPerAction) return {};
    return kDefaults[static_cast<int>(a)].keys[index];
}

void Input::resetBindings() {
    for (int a = 0; a < kActionCount; ++a)
        for (int i = 0; i < kKeysPerAction; ++i) bindKey(static_cast<Action>(a), i, kDefaults[a].keys[i]);
}

// An empty name clears the binding. On failure the old binding stays. Other actions are not looked
// at, so one key may serve two of them.
bool Input::bindKey(Action a, int index, std::string_view key) {
    if (index < 0 || index >= kKeysPerAction) return false;
    std::int16_t& slot = m_bindings[static_cast<int>(a)].keys[static_cast<std::size_t>(index)];
    if (key.empty()) {
        slot = -1;
        return true;
    }
    // Adds a slot if the key has never been seen, so it can be bound before its first event.
    const int s = slotFor(key);
    if (s < 0) return false;
    slot = static_cast<std::int16_t>(s);
    return true;
}

std::string_view Input::boundKey(Action a, int index) const {
    if (index < 0 || index >= kKeysPerAction) return {};
    const int slot = m_bindings[static_cast<int>(a)].keys[static_cast<std::size_t>(index)];
    return slot < 0 ? std::string_view() : std::string_view(m_keys[slot].name.data());
}

bool Input::actionDown(Action a) const {
    const Binding& b = m_bindings[static_cast<int>(a)];
    for (int s : b.keys)
        if (slotDown(s)) return true;
    for (int s : b.pad)
        if (slotDown(s)) return true;
    return false;
}

bool Input::actionHeld(Action a) const {
    const Binding& b = m_bindings[static_cast<int>(a)];
    for (int s : b.keys)
        if (slotHeld(s)) return true;
    for (int s : b.pad)
        if (slotHeld(s)) return true;
    return false;
}

// Holds for one frame only: the next beginFrame forgets it.
std::string_view Input::capturedKey() const {
    return m_captured < 0 ? std::string_view() : std::string_view(m_keys[m_captured].name.data());
}

void Input::pointerDown(const Vec2& p) { m_queue.push_back({Event::Kind::PointerDown, p, -1}); }
void Input::pointerMove(const Vec2& p) { m_queue.push_back({Event::Kind::PointerMove, p, -1}); }
void Input::pointerUp(const Vec2& p) { m_queue.push_back({Event::Kind::PointerUp, p, -1}); }

int Input::slotFor(std::string_view name) {
    const int slot = keySlot(name);
    return slot >= 0 ? slot : addKeySlot(name);
}

// A key gets its slot at its first event. When the table is full or the name does not fit, the
// event is dropped.
void Input::keyEvent(std::string_view name, bool down) {
    const int slot = slotFor(name);
    if (slot < 0) return;
    m_queue.push_back({down ? Event::Kind::KeyDown : Event::Kind::KeyUp, m_position, slot});
}

void Input::releaseAll() {
    // Gamepads coming and going are facts, not input to let go of.
    std::size_t kept = 0;
    // Compacts in place: kept never runs ahead of the event being read, so no unread event is
    // overwritten.
    for (const Event& e : m_queue)
        if (e.kind == Event::Kind::PadOn || e.kind == Event::Kind::PadOff) m_queue[kept++] = e;
    m_queue.resize(kept);
    // m_held and the held flags date from the last beginFrame. A press that was still queued was
    // dropped above and so shows neither as a press nor as a release.
    if (m_held) m_queue.push_back({Event::Kind::PointerUp, m_position, -1});
    for (int i = 0; i < m_keyCount; ++i)
        if (m_keys[i].held) m_queue.push_back({Event::Kind::KeyUp, m_position, i});
}

void Input::beginFrame() {
    m_pressed = false;
    m_released = false;
    m_padLost = false;
    m_captured = -1;
    for (int i = 0; i < m_keyCount; ++i) {
        m_keys[i].down = false;
        m_keys[i].up = false;
    }
    // Events apply in order of arrival. A key that goes down and up between two frames ends with
    // down and up both set and held false, so a quick tap is not lost.
    for (const Event& e : m_queue) {
        switch (e.kind) {
            case Event::Kind::PointerDown:
                m_pressed = true;
                m_held = true;
                m_position = e.position;
                break;
            case Event::Kind::PointerMove:
                m_position = e.position;
                break;
            case Event::Kind::PointerUp:
                // A release with no press before it (the press went to another window) is
                // not a release of ours.
                if (m_held) m_released = true;
                m_held = false;
                m_position = e.position;
                break;
            case Event::Kind::KeyDown:
                // Auto-repeat arrives as further downs while held: one press only.
                if (!m_keys[e.key].held) {
                    m_keys[e.key].down = true;
                    // The first new press of the frame wins. Capture later wipes the down flags
                    // only; held and up stay.
                    if (m_capture && m_captured < 0) m_captured = e.key;
                }
                m_keys[e.key].held = true;
                break;
            case Event::Kind::KeyUp:
                if (m_keys[e.key].held) m_keys[e.key].up = true;
                m_keys[e.key].held = false;
                break;
            case Event::Kind::PadOn:
                ++m_pads;
                break;
            case Event::Kind::PadOff:
                m_padLost = true;
                if (m_pads > 0) --m_pads;
                // A pad that is gone sends no releases of its own.
                if (m_pads == 0)
                    for (int i = 0; i < m_keyCount; ++i) {
                        KeyState& k = m_keys[i];
                        // Pads share their slots, so buttons are let go only when the last pad is
                        // gone.
                        if (k.held && std::string_view(k.name.data()).substr(0, kPadPrefix.size()) == kPadPrefix) {
                            k.held = false;
                            k.up = true;
                        }
                    }
                break;
        }
    }
    m_queue.clear();
    // The key that was caught belongs to the remapping, not to the game.
    if (m_capture)
        for (int i = 0; i < m_keyCount; ++i) m_keys[i].down = false;
    m_delta = m_position - m_lastFramePosition;
    // A fresh press is a jump of the pointer, not a drag.
    if (m_pressed) m_delta = Vec2(0, 0);
    // Updated on a press as well, so the next frame's drag is measured from the press: pressed at
    // (100, 50), then moved to (110, 50), gives (10, 0).
    m_lastFramePosition = m_position;
}

int Input::keySlot(std::string_view name) const {
    for (int i = 0; i < m_keyCount; ++i)
        if (sameName(m_keys[i].name, name)) return i;
    return -1;
}

int Input::keySlot(const KeyName& key) const {
    // A found slot stays good for this Input. A miss is trusted only while no key has been added:
    // "q" missed at 20 slots is looked up again at 21. Another Input's serial also forces a new
    // look-up.
    if (key.m_input == m_serial.value && (key.m_slot >= 0 || key.m_keysSeen == m_keyCount)) return key.m_slot;
    key.m_input = m_serial.value;
    key.m_slot = keySlot(key.name);
    key.m_keysSeen = m_keyCount;
    return key.m_slot;
}

// Does not look for duplicates; slotFor searches first. Returns the new slot's number, or -1 with
// the table unchanged.
int Input::addKeySlot(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxKeyName) || m_keyCount >= kMaxKeys) return -1;
    KeyState& k = m_keys[m_keyCount];
    for (std::size_t i = 0; i < name.size(); ++i)
        k.name[i] = lowerAscii(name[i]);
    k.name[name.size()] = '\0';
    return m_keyCount++;
}

// A key without a slot reads as not pressed, and asking does not add one.
bool Input::keyDown(std::string_view name) const {
    int s = keySlot(name);
    return s >= 0 && m_keys[s].down;
}

bool Input::keyUp(std::string_view name) const {
    int s = keySlot(name);
    return s >= 0 && m_keys[s].up;
}

bool Input::key(std::string_view name) const {
    int s = keySlot(name);
    return s >= 0 && m_keys[s].held;
}

// Same answer as by plain name, but the KeyName remembers its slot, which saves the scan on
// repeated calls.
bool Input::keyDown(const KeyName& key) const {
    int s = keySlot(key);
    return s >= 0 && m_keys[s].down;
}

bool Input::keyUp(const KeyName& key) const {
    int s = keySlot(key);
    return s >= 0 && m_keys[s].up;
}

bool Input::key(const KeyName& key) const {
    int s = keySlot(key);
    return s >= 0 && m_keys[s].held;
}

}  // namespace lh
