// The debug log: plain lines without levels. Tests and the headless state dump read them back;
// with echo on they also go to stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lh {

class Log {
public:
    Log() { m_lines.reserve(kMaxLines); }
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    void setEcho(bool e) { m_echo = e; }
    // Lines kept in memory; the oldest go first beyond this.
    static constexpr std::size_t kMaxLines = 1000;

private:
    std::vector<std::string> m_lines;
    bool m_echo = false;
};

}  // namespace lh
