#include "platform/Log.h"

#include <cstdio>

namespace lh {

void Log::write(std::string_view line) {
    if (m_lines.size() >= kMaxLines) m_lines.erase(m_lines.begin());
    m_lines.emplace_back(line);
    if (m_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace lh
