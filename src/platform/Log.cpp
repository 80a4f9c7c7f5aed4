#include "platform/Log.h"

#include <algorithm>

#include <cstdio>

namespace lh {

void Log::write(std::string_view line) {
    if (m_lines.size() >= kMaxLines) {
        // The oldest line's buffer is reused for the newest: a full log allocates no more.
        std::rotate(m_lines.begin(), m_lines.begin() + 1, m_lines.end());
        m_lines.back().assign(line);
    } else {
        m_lines.emplace_back(line);
    }
    if (m_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace lh
