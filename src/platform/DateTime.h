// Dates and time spans of the game's wall clock: ticks of 100 ns since 0001-01-01 00:00:00
// with a kind (unspecified, UTC, local), the 64-bit binary form the save keeps, and Clock, the
// local date-time source whose offset the headless runner sets (--now) and moves (clock +S).
// Local time follows the process time zone (TZ); conversions use the UTC offset in force at
// the instant concerned.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lh {

class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}
    static TimeSpan fromSeconds(double s);
    static TimeSpan fromMilliseconds(double ms);
    static constexpr TimeSpan fromMinutes(std::int64_t m) { return TimeSpan(m * kTicksPerMinute); }
    static constexpr TimeSpan fromHours(std::int64_t h) { return TimeSpan(h * kTicksPerHour); }
    static constexpr TimeSpan fromDays(std::int64_t d) { return TimeSpan(d * kTicksPerDay); }

    constexpr std::int64_t ticks() const { return m_ticks; }
    double totalMilliseconds() const { return static_cast<double>(m_ticks) / kTicksPerMillisecond; }
    double totalSeconds() const { return static_cast<double>(m_ticks) / kTicksPerSecond; }
    double totalMinutes() const { return static_cast<double>(m_ticks) / kTicksPerMinute; }
    double totalHours() const { return static_cast<double>(m_ticks) / kTicksPerHour; }
    // Components, truncated towards zero and carrying the span's sign (1:02:03 has minutes 2).
    constexpr int days() const { return static_cast<int>(m_ticks / kTicksPerDay); }
    constexpr int hours() const { return static_cast<int>(m_ticks / kTicksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(m_ticks / kTicksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(m_ticks / kTicksPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(m_ticks / kTicksPerMillisecond % 1000); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(m_ticks + o.m_ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(m_ticks - o.m_ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_ticks = 0;
};

class DateTime {
public:
    enum class Kind { Unspecified = 0, Utc = 1, Local = 2 };

    // 0001-01-01 00:00:00 up to 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMinTicks = 0;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Ticks outside the range are clamped into it.
    DateTime(std::int64_t ticks, Kind kind);
    // A calendar date and time; nullopt when a field is out of range (month 13, 30 February).
    static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0,
                                             Kind kind = Kind::Unspecified);
    static DateTime fromUnixSeconds(double seconds);  // a UTC time

    // The engine's clock when an engine exists, else the system clock.
    static DateTime now();
    static DateTime utcNow();

    std::int64_t ticks() const { return m_ticks; }
    Kind kind() const { return m_kind; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerHour % 24); }
    int minute() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerMinute % 60); }
    int second() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(m_ticks / TimeSpan::kTicksPerMillisecond % 1000); }
    double toUnixSeconds() const;  // of the UTC instant

    // Unspecified counts as local for toUniversalTime and as UTC for toLocalTime.
    DateTime toUniversalTime() const;
    DateTime toLocalTime() const;
    // The local zone's offset from UTC at a UTC instant (ticks since 0001-01-01).
    static TimeSpan utcOffsetAt(std::int64_t utcTicks);

    // Bits 0-61 ticks, bits 62-63 the kind. A local time is stored as the ticks of the same
    // instant in UTC with kind bits 10, so its value is negative.
    std::int64_t toBinary() const;
    // A local value comes back as local time under the offset in force at that instant.
    static DateTime fromBinary(std::int64_t data);
    // The binary form as the save keeps it: an optional '-' and 1 to 19 digits that fit in 64
    // bits, nothing else (no blanks, no '+'); nullopt otherwise.
    static std::optional<std::int64_t> parseBinaryText(std::string_view text);

    // "YYYY-MM-DDTHH:MM[:SS[.fff]]" (a space may stand for the T) or "YYYY-MM-DD": a local time.
    // nullopt for anything else, including a zone suffix.
    static std::optional<DateTime> parseIsoLocal(std::string_view text);
    // "YYYY-MM-DDTHH:MM:SS", with ".fff" when there are milliseconds.
    std::string toIsoString() const;

    DateTime operator+(TimeSpan s) const { return DateTime(m_ticks + s.ticks(), m_kind); }
    DateTime operator-(TimeSpan s) const { return DateTime(m_ticks - s.ticks(), m_kind); }
    // Differences and comparisons use the tick counts as they are, whatever the kinds.
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(m_ticks - o.m_ticks); }
    bool operator==(const DateTime& o) const { return m_ticks == o.m_ticks; }
    auto operator<=>(const DateTime& o) const { return m_ticks <=> o.m_ticks; }

private:
    std::int64_t m_ticks = 0;
    Kind m_kind = Kind::Unspecified;
    // A local time in the hour that repeats when summer time ends names two instants; this
    // marks the first (summer time) one, for local times made from an instant.
    bool m_ambiguousDst = false;
};

// The game's wall clock: the system clock plus an offset. The headless runner sets the offset
// so that now() reads --now, and moves it with `clock +SECONDS`. Owned by the engine.
class Clock {
public:
    Clock() = default;

    DateTime now() const;  // local
    DateTime utcNow() const;

    // From here on now() reads `local` plus the system time that passes.
    void setNow(const DateTime& local);
    // From here on now() reads `local` and moves only through advance(): a reproducible wall
    // clock for scripted runs, which advance it by each frame's time.
    void pin(const DateTime& local);
    bool pinned() const { return m_pinned; }
    // Moves the wall clock forward (or back, for a negative span). The clock stops at the ends
    // of the calendar (years 1 and 9999) rather than wrapping round.
    void advance(TimeSpan span);
    void advanceSeconds(double seconds) { advance(TimeSpan::fromSeconds(seconds)); }
    TimeSpan offset() const { return m_offset; }
    void setOffset(TimeSpan o) { m_offset = o; }

    static std::int64_t systemUtcTicks();

private:
    std::int64_t baseUtcTicks() const;
    TimeSpan m_offset;
    bool m_pinned = false;  // the offset then counts from 0001-01-01 rather than from the system time
};

}  // namespace lh
