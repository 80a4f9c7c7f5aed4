// A copyable callable with inline storage, so that callbacks of buttons, windows, tweens and
// delayed actions cost no heap allocation when their captures are small (up to kInline bytes).
// Larger captures fall back to the heap; that only happens outside the steady-state frame.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace lh {

// Erases a callable's type by pairing a raw buffer with a pointer to a static table of four
// operations chosen when the callable is stored. Calls, copies, moves and destruction all go
// through that table, so the rest of the class needn't know where the callable lives. A null table
// pointer means empty, and the buffer is then never read.
template <class Sig>
class Function;

template <class R, class... Args>
class Function<R(Args...)> {
public:
    static constexpr std::size_t kInline = 48;

    Function() = default;
    Function(std::nullptr_t) {}

    // The constraint turns away Function itself, so copying a non-const Function picks the copy
    // constructor instead of wrapping one Function inside another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Function> && std::is_invocable_r_v<R, D&, Args...>>>
    Function(F&& f) {
        if constexpr (fitsInline<D>()) {
            ::new (static_cast<void*>(m_buf)) D(std::forward<F>(f));
            m_ops = &inlineOps<D>;
        } else {
            *reinterpret_cast<D**>(m_buf) = new D(std::forward<F>(f));
            m_ops = &heapOps<D>;
        }
    }

    Function(const Function& o) : m_ops(o.m_ops) {
        if (m_ops) m_ops->copy(m_buf, o.m_buf);
    }
    Function(Function&& o) noexcept : m_ops(o.m_ops) {
        if (m_ops) {
            m_ops->move(m_buf, o.m_buf);
            // The move operation has already ended or handed over the source's callable; leaving
            // its table set would make its destructor destroy it again.
            o.m_ops = nullptr;
        }
    }
    // The copy is made before the old callable is dropped, so a capture that throws while copying
    // leaves this one unchanged.
    Function& operator=(const Function& o) {
        if (this != &o) {
            Function tmp(o);
            *this = std::move(tmp);
        }
        return *this;
    }
    Function& operator=(Function&& o) noexcept {
        if (this != &o) {
            reset();
            m_ops = o.m_ops;
            if (m_ops) {
                m_ops->move(m_buf, o.m_buf);
                o.m_ops = nullptr;
            }
        }
        return *this;
    }
    Function& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~Function() { reset(); }

    explicit operator bool() const { return m_ops != nullptr; }

    // Must not be called while empty, as the table pointer is followed unchecked. The callable
    // runs as non-const, so a mutable lambda keeps its changes between calls.
    R operator()(Args... args) const {
        return m_ops->invoke(const_cast<unsigned char*>(m_buf), std::forward<Args>(args)...);
    }

    void reset() {
        if (m_ops) {
            m_ops->destroy(m_buf);
            m_ops = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* dst, const void* src);
        void (*move)(void* dst, void* src);
        void (*destroy)(void*);
    };

    // A throwing move is sent to the heap because Function's own moves are noexcept. A 48-byte
    // capture can stay inline; a 56-byte one cannot.
    template <class D>
    static constexpr bool fitsInline() {
        return sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    static constexpr Ops inlineOps = {
        [](void* p, Args&&... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); },
        [](void* d, const void* s) { ::new (d) D(*static_cast<const D*>(s)); },
        [](void* d, void* s) {
            ::new (d) D(std::move(*static_cast<D*>(s)));
            static_cast<D*>(s)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); },
    };

    // The buffer holds only a D* here: moving passes the pointer on, while copying allocates a
    // separate D.
    template <class D>
    static constexpr Ops heapOps = {
        [](void* p, Args&&... a) -> R { return (**static_cast<D**>(p))(std::forward<Args>(a)...); },
        [](void* d, const void* s) { *static_cast<D**>(d) = new D(**static_cast<D* const*>(s)); },
        [](void* d, void* s) {
            *static_cast<D**>(d) = *static_cast<D**>(s);
            *static_cast<D**>(s) = nullptr;
        },
        [](void* p) { delete *static_cast<D**>(p); },
    };

    alignas(std::max_align_t) unsigned char m_buf[kInline];
    const Ops* m_ops = nullptr;
};

// A parameterless callback with no result: buttons, windows and delayed actions.
using Callback = Function<void()>;

}  // namespace lh
