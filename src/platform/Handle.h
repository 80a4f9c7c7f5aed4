// Weak, generation-checked handles. Every scene object and component is an Object with a slot
// in one process-wide table; a handle stores the slot and the generation it saw, and reads as
// empty once the target is destroyed (the generation moves on when the slot is freed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace lh {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Scene objects and components come and go all through a run (coin icons, bombs, puffs):
    // their memory is recycled through free lists by size, so a steady run allocates none.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    std::uint32_t handleIndex() const { return m_index; }
    std::uint32_t handleGeneration() const { return m_generation; }

private:
    std::uint32_t m_index;
    std::uint32_t m_generation;
};

// The slot table behind the handles. Not for game code.
class HandleTable {
public:
    struct Slot {
        Object* ptr = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
    };
    static Object* lookup(std::uint32_t index, std::uint32_t generation) {
        auto& s = slots();
        if (index >= s.size()) return nullptr;
        const Slot& slot = s[index];
        return slot.generation == generation ? slot.ptr : nullptr;
    }
    // Read by every handle look-up, so defined here where the look-up can read it in place;
    // made on first use, so it is there before the first object whatever the start-up order.
    static std::vector<Slot>& slots() {
        static std::vector<Slot> s_slots;
        return s_slots;
    }
    static void acquire(Object* obj, std::uint32_t& index, std::uint32_t& generation);
    static void release(std::uint32_t index);
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* p) {
        if (p) {
            m_index = p->handleIndex();
            m_generation = p->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Weak(const Weak<U>& o) : Weak(static_cast<T*>(o.get())) {}

    T* get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(HandleTable::lookup(m_index, m_generation));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { m_generation = 0; }

private:
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace lh
