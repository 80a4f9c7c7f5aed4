#include "platform/Input.h"

#include <algorithm>
#include <cctype>

namespace lh {

namespace {

// Key names compare without case; anything longer than a slot holds is not a key we know.
bool sameName(const std::array<char, Input::kMaxKeyName + 1>& stored, std::string_view name) {
    if (name.size() > static_cast<std::size_t>(Input::kMaxKeyName)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        if (stored[i] != c) return false;
    }
    return stored[name.size()] == '\0';
}

}  // namespace

Input::Input() { m_queue.reserve(64); }

void Input::pointerDown(const Vec2& p) { m_queue.push_back({Event::Kind::PointerDown, p, -1}); }
void Input::pointerMove(const Vec2& p) { m_queue.push_back({Event::Kind::PointerMove, p, -1}); }
void Input::pointerUp(const Vec2& p) { m_queue.push_back({Event::Kind::PointerUp, p, -1}); }

void Input::keyEvent(std::string_view name, bool down) {
    int slot = keySlot(name);
    if (slot < 0) slot = addKeySlot(name);
    if (slot < 0) return;
    m_queue.push_back({down ? Event::Kind::KeyDown : Event::Kind::KeyUp, m_position, slot});
}

void Input::releaseAll() {
    m_queue.clear();
    if (m_held) m_queue.push_back({Event::Kind::PointerUp, m_position, -1});
    for (int i = 0; i < m_keyCount; ++i)
        if (m_keys[i].held) m_queue.push_back({Event::Kind::KeyUp, m_position, i});
}

void Input::beginFrame() {
    m_pressed = false;
    m_released = false;
    for (int i = 0; i < m_keyCount; ++i) {
        m_keys[i].down = false;
        m_keys[i].up = false;
    }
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
                if (!m_keys[e.key].held) m_keys[e.key].down = true;
                m_keys[e.key].held = true;
                break;
            case Event::Kind::KeyUp:
                if (m_keys[e.key].held) m_keys[e.key].up = true;
                m_keys[e.key].held = false;
                break;
        }
    }
    m_queue.clear();
    m_delta = m_position - m_lastFramePosition;
    // A fresh press is a jump of the pointer, not a drag.
    if (m_pressed) m_delta = Vec2(0, 0);
    m_lastFramePosition = m_position;
}

int Input::keySlot(std::string_view name) const {
    for (int i = 0; i < m_keyCount; ++i)
        if (sameName(m_keys[i].name, name)) return i;
    return -1;
}

int Input::addKeySlot(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxKeyName) || m_keyCount >= kMaxKeys) return -1;
    KeyState& k = m_keys[m_keyCount];
    for (std::size_t i = 0; i < name.size(); ++i)
        k.name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    k.name[name.size()] = '\0';
    return m_keyCount++;
}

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

}  // namespace lh
