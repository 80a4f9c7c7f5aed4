// A list of listeners called in the order they subscribed, like a C# event. A listener may
// unsubscribe itself (or another) while the event is being raised: the slot is cleared at once
// and the list is compacted after the raise. Subscribing allocates only when the list grows.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Function.h"

namespace lh {

template <class... Args>
class Multicast {
public:
    using Listener = Function<void(Args...)>;
    using Id = int;

    Multicast() { m_listeners.reserve(8); }

    // Returns an id for unsubscribe(); never 0.
    Id subscribe(Listener f) {
        m_listeners.push_back({++m_nextId, std::move(f)});
        return m_nextId;
    }
    void unsubscribe(Id id) {
        for (auto& l : m_listeners)
            if (l.id == id) {
                l.id = 0;
                l.fn = nullptr;
                m_dirty = true;
            }
        if (m_raising == 0) compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& l : m_listeners) n += l.id != 0;
        return n;
    }

    // Listeners subscribed during the raise are called from the next raise on.
    void raise(Args... args) {
        ++m_raising;
        const std::size_t n = m_listeners.size();
        for (std::size_t i = 0; i < n; ++i)
            if (m_listeners[i].id != 0) {
                Listener f = m_listeners[i].fn;  // the slot may be cleared while it runs
                f(args...);
            }
        if (--m_raising == 0) compact();
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    void compact() {
        if (!m_dirty) return;
        std::size_t w = 0;
        for (std::size_t r = 0; r < m_listeners.size(); ++r)
            if (m_listeners[r].id != 0) {
                if (w != r) m_listeners[w] = std::move(m_listeners[r]);
                ++w;
            }
        m_listeners.resize(w);
        m_dirty = false;
    }
    std::vector<Entry> m_listeners;
    Id m_nextId = 0;
    int m_raising = 0;
    bool m_dirty = false;
};

}  // namespace lh
