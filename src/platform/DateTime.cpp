/*
 * Turns calendar fields, text, Unix seconds and the save's 64-bit form into tick counts and back,
 * and runs the game's wall clock on them. Calendar work goes through a day number counted from
 * 0001-01-01, and zone work through utcOffsetAt, which asks the C library for the offset at an
 * instant. Going from local time to UTC is the harder direction: candidatesOf lists the instants a
 * local time may name and localToUtcTicks picks one, helped by the flag toLocalTime sets. Clock
 * adds its offset to the system time, or to zero when pinned.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/Engine.h"

namespace lh {

namespace {

constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr std::uint64_t kKindUtc = 0x4000'0000'0000'0000ULL;
constexpr std::uint64_t kKindLocal = 0x8000'0000'0000'0000ULL;
// 2^62: a local value whose UTC ticks went below zero is stored wrapped below this ceiling.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000;

std::int64_t clampTicks(std::int64_t t) {
    if (t < DateTime::kMinTicks) return DateTime::kMinTicks;
    if (t > DateTime::kMaxTicks) return DateTime::kMaxTicks;
    return t;
}

// Days since 0001-01-01 of a proleptic Gregorian date, and back (civil-from-days, shifted so
// that the year starts in March and leap days fall at its end).
std::int64_t daysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the year before. For 1970-01-01 y becomes
    // 1969, which gives era 4, yoe 369, doy 306 and doe 135080, so fromUnix comes to 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t fromUnix = era * 146097 + doe - 719468;
    return fromUnix + 719162;  // 1970-01-01 is day 719162 since 0001-01-01
}

void civilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era,
    // doe 146096, in year 399; without it the division would give 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates towards zero, so a negative quotient with a remainder is moved down:
    // one tick before 1970 falls in second -1, not second 0.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The UTC instants a local wall time can stand for: the offsets in force a day either side
// are the only candidates (zones change at most once a day), and a candidate counts when that
// offset is the one in force at it. Two in the repeated hour of autumn, none in the skipped
// hour of spring.
struct LocalCandidates {
    // Only the first `count` entries are set; the others hold no value.
    std::int64_t utc[2];
    std::int64_t offset[2];
    int count = 0;
};

LocalCandidates candidatesOf(std::int64_t local) {
    LocalCandidates c;
    // The local ticks are passed as if they were UTC. That is wrong by the zone offset, which is
    // less than a day, so the two probes still fall on either side of the true instant.
    const std::int64_t offs[2] = {DateTime::utcOffsetAt(local - TimeSpan::kTicksPerDay).ticks(),
                                  DateTime::utcOffsetAt(local + TimeSpan::kTicksPerDay).ticks()};
    for (int i = 0; i < 2; ++i) {
        // Equal offsets would yield the same instant twice and make an ordinary time look like a
        // repeated one.
        if (i == 1 && offs[1] == offs[0]) break;
        std::int64_t u = local - offs[i];
        if (DateTime::utcOffsetAt(u).ticks() == offs[i]) {
            c.utc[c.count] = u;
            c.offset[c.count] = offs[i];
            ++c.count;
        }
    }
    return c;
}

// A skipped local time is read with the offset from before the change (02:30 becomes 03:30);
// a repeated one is the standard-time instant unless marked as the summer-time one.
std::int64_t localToUtcTicks(std::int64_t local, bool ambiguousDst = false) {
    LocalCandidates c = candidatesOf(local);
    if (c.count == 0) return local - DateTime::utcOffsetAt(local - TimeSpan::kTicksPerDay).ticks();
    if (c.count == 1) return c.utc[0];
    // The larger offset is summer time and gives the earlier instant: 02:30 is 00:30 UTC at +2 h
    // and 01:30 UTC at +1 h.
    int dst = c.offset[0] > c.offset[1] ? 0 : 1;
    return ambiguousDst ? c.utc[dst] : c.utc[1 - dst];
}

bool parseDigits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    // `out` is written only on success. The longest run the callers ask for is seven digits, so v
    // fits an int.
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

namespace {
// A span of that many ticks, held within the 64-bit range (and 0 for nan).
std::int64_t roundTicks(double ticks) {
    if (!(ticks == ticks)) return 0;
    // llround has no defined result beyond 64 bits. 9.2e18 lies just below 2^63 (about 9.223e18),
    // so values from there on go straight to the limit.
    if (ticks >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (ticks <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return std::llround(ticks);
}
}  // namespace

TimeSpan TimeSpan::fromSeconds(double s) {
    return TimeSpan(roundTicks(s * kTicksPerSecond));
}
TimeSpan TimeSpan::fromMilliseconds(double ms) {
    return TimeSpan(roundTicks(ms * kTicksPerMillisecond));
}

DateTime::DateTime(std::int64_t ticks, Kind kind) : m_ticks(clampTicks(ticks)), m_kind(kind) {}

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, Kind kind) {
    // The month has to pass before the next line runs, because daysInMonth uses it as a table
    // index.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    std::int64_t t = daysFromCivil(year, month, day) * TimeSpan::kTicksPerDay +
                     hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
                     second * TimeSpan::kTicksPerSecond + millisecond * TimeSpan::kTicksPerMillisecond;
    return DateTime(t, kind);
}

DateTime DateTime::fromUnixSeconds(double seconds) {
    return DateTime(kUnixEpochTicks + std::llround(seconds * TimeSpan::kTicksPerSecond), Kind::Utc);
}

DateTime DateTime::now() {
    // current() needs an engine, hence the test first. A fresh Clock has no offset and is not
    // pinned, so without an engine the result is the plain system time.
    if (Engine::hasCurrent()) return Engine::current().clock().now();
    return Clock().now();
}

DateTime DateTime::utcNow() {
    if (Engine::hasCurrent()) return Engine::current().clock().utcNow();
    return Clock().utcNow();
}

int DateTime::year() const {
    int y, m, d;
    civilFromDays(m_ticks / TimeSpan::kTicksPerDay, y, m, d);
    return y;
}

int DateTime::month() const {
    int y, m, d;
    civilFromDays(m_ticks / TimeSpan::kTicksPerDay, y, m, d);
    return m;
}

int DateTime::day() const {
    int y, m, d;
    civilFromDays(m_ticks / TimeSpan::kTicksPerDay, y, m, d);
    return d;
}

double DateTime::toUnixSeconds() const {
    // Only Local is converted. Unspecified ticks are taken as UTC here, whereas toUniversalTime
    // reads them as local.
    std::int64_t utc = m_kind == Kind::Local ? localToUtcTicks(m_ticks, m_ambiguousDst) : m_ticks;
    return static_cast<double>(utc - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
}

TimeSpan DateTime::utcOffsetAt(std::int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>(floorDiv(utcTicks - kUnixEpochTicks, TimeSpan::kTicksPerSecond));
    std::tm tm{};
    // A time the C library cannot break down gets a zero offset, so local time equals UTC there.
    if (!localtime_r(&t, &tm)) return TimeSpan();
    return TimeSpan(static_cast<std::int64_t>(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

DateTime DateTime::toUniversalTime() const {
    if (m_kind == Kind::Utc) return *this;
    return DateTime(localToUtcTicks(m_ticks, m_ambiguousDst), Kind::Utc);
}

DateTime DateTime::toLocalTime() const {
    if (m_kind == Kind::Local) return *this;
    const std::int64_t off = utcOffsetAt(m_ticks).ticks();
    DateTime local(m_ticks + off, Kind::Local);
    LocalCandidates c = candidatesOf(local.m_ticks);
    // Without the flag, 00:30 UTC shown as 02:30 at +2 h would convert back to 01:30 UTC. Adding
    // or subtracting a span builds a new DateTime with the flag cleared.
    if (c.count == 2) local.m_ambiguousDst = off == std::max(c.offset[0], c.offset[1]);
    return local;
}

std::int64_t DateTime::toBinary() const {
    if (m_kind == Kind::Local) {
        // Works on raw ticks rather than through toUniversalTime, whose constructor would clamp a
        // negative result to 0 and lose the time.
        std::int64_t stored = localToUtcTicks(m_ticks, m_ambiguousDst);
        if (stored < 0) stored += kTicksCeiling;  // a local time just after year 1, east of UTC
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kKindLocal);
    }
    std::uint64_t bits = static_cast<std::uint64_t>(m_ticks);
    if (m_kind == Kind::Utc) bits |= kKindUtc;
    return static_cast<std::int64_t>(bits);
}

DateTime DateTime::fromBinary(std::int64_t data) {
    const std::uint64_t bits = static_cast<std::uint64_t>(data);
    std::int64_t ticks = static_cast<std::int64_t>(bits & static_cast<std::uint64_t>(kTicksMask));
    if (bits & kKindLocal) {
        // kMaxTicks is about 3.16e18 and the ceiling about 4.61e18, so a value within a day of the
        // ceiling can only be a negative one that toBinary wrapped.
        if (ticks > kTicksCeiling - TimeSpan::kTicksPerDay) ticks -= kTicksCeiling;
        if (ticks < 0)
            return DateTime(ticks + utcOffsetAt(ticks).ticks(), Kind::Local);  // the first hours of year 1
        return DateTime(ticks, Kind::Utc).toLocalTime();
    }
    return DateTime(ticks, (bits & kKindUtc) ? Kind::Utc : Kind::Unspecified);
}

std::optional<std::int64_t> DateTime::parseBinaryText(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 19) return std::nullopt;
    // Accumulated as a negative number, whose range holds the one value more (INT64_MIN).
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Division truncates towards zero, which makes this the exact lower bound for v. With v at
        // -922337203685477580 a digit 8 still fits and gives INT64_MIN, while a 9 is refused.
        if (v < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return std::nullopt;
        v = v * 10 - digit;
    }
    if (!negative) {
        if (v == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        v = -v;
    }
    return v;
}

std::optional<DateTime> DateTime::parseIsoLocal(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    // The length test comes before s[4] and s[7] are read, since a four-digit year alone passes
    // the first check.
    if (!parseDigits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !parseDigits(s, 5, 2, mo) ||
        s[7] != '-' || !parseDigits(s, 8, 2, d))
        return std::nullopt;
    std::size_t pos = 10;
    if (pos < s.size()) {
        if (s[pos] != 'T' && s[pos] != ' ') return std::nullopt;
        if (!parseDigits(s, pos + 1, 2, h) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
            !parseDigits(s, pos + 4, 2, mi))
            return std::nullopt;
        pos += 6;
        if (pos < s.size()) {
            if (s[pos] != ':' || !parseDigits(s, pos + 1, 2, sec)) return std::nullopt;
            pos += 3;
            if (pos < s.size()) {
                if (s[pos] != '.' && s[pos] != ',') return std::nullopt;
                std::size_t digits = s.size() - pos - 1;
                if (digits < 1 || digits > 7) return std::nullopt;
                int frac;
                if (!parseDigits(s, pos + 1, digits, frac)) return std::nullopt;
                // Scales the fraction to milliseconds: "5" becomes 500, and "1239999" is cut, not
                // rounded, to 123.
                for (std::size_t i = digits; i < 3; ++i) frac *= 10;
                for (std::size_t i = 3; i < digits; ++i) frac /= 10;
                ms = frac;
            }
        }
    }
    // Only the shape has been checked so far; fromParts rejects values such as month 13 or hour
    // 24.
    return fromParts(y, mo, d, h, mi, sec, ms, Kind::Local);
}

std::string DateTime::toIsoString() const {
    int y, m, d;
    civilFromDays(m_ticks / TimeSpan::kTicksPerDay, y, m, d);
    char buf[96];  // room for any int the compiler cannot rule out
    // Ticks below a millisecond are dropped and the kind is not written, so parsing the text again
    // yields a local time whatever this one was.
    if (millisecond() != 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, m, d, hour(), minute(),
                      second(), millisecond());
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, hour(), minute(), second());
    return buf;
}

std::int64_t Clock::systemUtcTicks() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // A microsecond is ten ticks of 100 ns.
    return DateTime::kUnixEpochTicks + static_cast<std::int64_t>(us) * 10;
}

std::int64_t Clock::baseUtcTicks() const {
    // When pinned, the offset alone is the whole time, so nothing moves until the offset is
    // changed.
    return m_pinned ? 0 : systemUtcTicks();
}

DateTime Clock::utcNow() const {
    return DateTime(baseUtcTicks() + m_offset.ticks(), DateTime::Kind::Utc);
}

DateTime Clock::now() const {
    return utcNow().toLocalTime();
}

void Clock::advance(TimeSpan span) {
    const std::int64_t base = baseUtcTicks();
    std::int64_t offset = 0;
    // A sum overflows only when both terms have the same sign, so the sign of the span tells which
    // limit to use before the clamp to the calendar.
    if (__builtin_add_overflow(m_offset.ticks(), span.ticks(), &offset))
        offset = span.ticks() > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    // base is within the calendar, so neither bound overflows.
    m_offset = TimeSpan(std::clamp(offset, DateTime::kMinTicks - base, DateTime::kMaxTicks - base));
}

void Clock::setNow(const DateTime& local) {
    m_pinned = false;
    // toUniversalTime leaves a UTC value as it is and reads an unspecified one as local. Taking
    // the system time off here cancels the base that utcNow adds back.
    m_offset = TimeSpan(local.toUniversalTime().ticks() - systemUtcTicks());
}

void Clock::pin(const DateTime& local) {
    m_pinned = true;
    // The pinned base is 0, so the offset must hold the full UTC tick count; the flag and the
    // offset have to change together.
    m_offset = TimeSpan(local.toUniversalTime().ticks());
}

}  // namespace lh
