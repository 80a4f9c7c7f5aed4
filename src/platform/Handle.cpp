#include "platform/Handle.h"

namespace lh {

namespace {
constexpr std::uint32_t kNoFree = 0xffffffffu;
std::uint32_t g_firstFree = kNoFree;
}  // namespace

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

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer keeps its own watch over freed memory; recycling here would blind it.
void* Object::operator new(std::size_t size) { return ::operator new(size); }
void Object::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {

// Blocks are rounded up to 16 bytes; larger objects than the classes cover go to the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 128;  // up to 2 KiB
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_freeBlocks[kClasses] = {};

}  // namespace

void* Object::operator new(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c == 0 || c > kClasses) return ::operator new(size);
    if (FreeBlock* b = g_freeBlocks[c - 1]) {
        g_freeBlocks[c - 1] = b->next;
        return b;
    }
    return ::operator new(c * kGrain);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c == 0 || c > kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_freeBlocks[c - 1];
    g_freeBlocks[c - 1] = b;
}

#endif

Object::Object() { HandleTable::acquire(this, m_index, m_generation); }
Object::~Object() { HandleTable::release(m_index); }

}  // namespace lh
