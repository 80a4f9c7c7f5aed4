/*
 * Records analytics events in memory and, when a file is open, as JSON lines. Both customEvent()
 * forms end in record(), which writes first and then stores the event.
 */
#include "platform/Analytics.h"

#include <nlohmann/json.hpp>

namespace lh {

AnalyticsService::~AnalyticsService() {
    if (m_file) std::fclose(m_file);
}

void AnalyticsService::customEvent(std::string_view name) {
    record(Event{std::string(name), {}, false});
}

void AnalyticsService::customEvent(std::string_view name, std::vector<Param> params) {
    // The flag stays true for an empty list, which sets this form apart from the one without
    // parameters.
    record(Event{std::string(name), std::move(params), true});
}

std::string AnalyticsService::toJson(const Event& e) {
    // The ordered kind keeps the parameters in the order they were given instead of sorting them
    // by name.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Param& p : e.params) {
        if (const int* i = std::get_if<int>(&p.second))
            params[p.first] = *i;
        else
            params[p.first] = std::get<std::string>(p.second);
    }
    nlohmann::ordered_json j;
    j["event"] = e.name;
    j["params"] = std::move(params);
    // Replace rather than throw on bad UTF-8: an event must never stop the frame.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsService::setOutputPath(const std::string& path) {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
    // By now the old file is closed, so an empty path has already stopped the writing.
    if (path.empty()) return true;
    m_file = std::fopen(path.c_str(), "ae");  // close-on-exec: the browser opener must not inherit it
    if (!m_file) return false;
    m_path = path;
    return true;
}

void AnalyticsService::record(Event e) {
    if (m_file) {
        std::string line = toJson(e);
        line += '\n';
        // Flushed per event, so a later crash of the game does not lose the line; a failed event
        // counts once.
        if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fflush(m_file) != 0)
            ++m_writeErrors;
    }
    ++m_sent;
    // Drops the oldest event so that the list stays at kMaxEvents.
    if (m_events.size() >= kMaxEvents) m_events.erase(m_events.begin());
    m_events.push_back(std::move(e));
}

}  // namespace lh
