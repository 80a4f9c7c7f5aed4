#include "platform/Handle.h"

namespace lh {

namespace {
constexpr std::uint32_t kNoFree = 0xffffffffu;
std::uint32_t g_firstFree = kNoFree;
}  // namespace

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s_slots;
    return s_slots;
}

void HandleTable::acquire(Object* obj, std::uint32_t& index, std::uint32_t& generation) {
    auto& s = slots();
    if (g_firstFree != kNoFree) {
        index = g_firstFree;
        g_firstFree = s[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back(Slot{});
    }
    s[index].ptr = obj;
    generation = s[index].generation;
}

void HandleTable::release(std::uint32_t index) {
    auto& s = slots();
    Slot& slot = s[index];
    slot.ptr = nullptr;
    slot.generation += 1;
    if (slot.generation == 0) slot.generation = 1;  // 0 marks an empty handle
    slot.nextFree = g_firstFree;
    g_firstFree = index;
}

Object::Object() { HandleTable::acquire(this, m_index, m_generation); }
Object::~Object() { HandleTable::release(m_index); }

}  // namespace lh
