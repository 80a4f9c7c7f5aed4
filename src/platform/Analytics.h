// The local analytics service: custom events by name, with or without an ordered list of named
// integer or string values. Events are kept in memory (the state dump lists them) and, once an
// output path is set, appended one JSON line each to it (normally <data dir>/analytics.jsonl).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lh {

class AnalyticsService {
public:
    using Value = std::variant<int, std::string>;
    using Param = std::pair<std::string, Value>;
    struct Event {
        std::string name;
        std::vector<Param> params;
        bool hasParams = false;  // sent with a dictionary, even an empty one
    };

    AnalyticsService() = default;
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void customEvent(std::string_view name);
    void customEvent(std::string_view name, std::vector<Param> params);

    // The newest kMaxEvents events, oldest first.
    const std::vector<Event>& events() const { return m_events; }
    void clear() { m_events.clear(); }
    static constexpr std::size_t kMaxEvents = 10000;
    // Events sent since the start, including those no longer kept.
    std::size_t sentCount() const { return m_sent; }

    // Appends later events to `path`; false (and nothing written) when it cannot be opened.
    // An empty path stops writing.
    bool setOutputPath(const std::string& path);
    const std::string& outputPath() const { return m_path; }
    // Writes that failed; sending never fails visibly to the game.
    int writeErrors() const { return m_writeErrors; }

    // {"event":"GameOver","params":{"Dog":"Bulldog","Coins":3}}; "params" is {} when none.
    static std::string toJson(const Event& e);

private:
    void record(Event e);

    std::vector<Event> m_events;
    std::string m_path;
    std::FILE* m_file = nullptr;
    int m_writeErrors = 0;
    std::size_t m_sent = 0;
};

}  // namespace lh
