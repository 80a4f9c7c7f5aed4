// Completions that the local gateways deliver on a later frame: moves the entries whose frame
// has come from `pending` into `due` (keeping their order), so that a completion handler may
// post new entries without disturbing the delivery in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lh {

template <class T>
void takeDue(std::vector<T>& pending, std::vector<T>& due, std::uint64_t now) {
    due.clear();
    for (std::size_t i = 0; i < pending.size();) {
        if (pending[i].dueFrame <= now) {
            due.push_back(std::move(pending[i]));
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace lh
