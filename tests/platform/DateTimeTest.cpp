// Dates, spans and the saved binary date form, under several time zones; and the wall clock
// that scripted runs set and move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/DateTime.h"

namespace lh {
namespace {

// Runs the test body under a time zone and puts the old one back.
struct ZoneGuard {
    std::string saved;
    bool had;
    explicit ZoneGuard(const char* tz) {
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        if (had) saved = old;
        set(tz);
    }
    static void set(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

DateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
    return *DateTime::fromParts(y, mo, d, h, mi, s, 0, DateTime::Kind::Local);
}

constexpr std::int64_t kHour = TimeSpan::kTicksPerHour;
constexpr std::int64_t kMinute = TimeSpan::kTicksPerMinute;

TEST(DateTimeTest, CalendarMatchesTheSystemCalendar) {
    // Every 997th day across 1970-2100, against timegm/gmtime_r.
    for (std::int64_t day = 0; day < 47500; day += 997) {
        std::time_t t = static_cast<std::time_t>(day * 86400 + 3723);
        std::tm tm{};
        gmtime_r(&t, &tm);
        DateTime d = DateTime::fromUnixSeconds(static_cast<double>(t));
        ASSERT_EQ(d.year(), tm.tm_year + 1900) << day;
        ASSERT_EQ(d.month(), tm.tm_mon + 1) << day;
        ASSERT_EQ(d.day(), tm.tm_mday) << day;
        ASSERT_EQ(d.hour(), 1);
        ASSERT_EQ(d.minute(), 2);
        ASSERT_EQ(d.second(), 3);
        auto back = DateTime::fromParts(d.year(), d.month(), d.day(), 1, 2, 3, 0, DateTime::Kind::Utc);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->ticks(), d.ticks());
    }
    EXPECT_EQ(DateTime::fromParts(1970, 1, 1)->ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::fromParts(1, 1, 1)->ticks(), 0);
    EXPECT_EQ(DateTime::fromParts(9999, 12, 31, 23, 59, 59, 999)->ticks() + 9999, DateTime::kMaxTicks);
    EXPECT_TRUE(DateTime::fromParts(2024, 2, 29));
    EXPECT_FALSE(DateTime::fromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::fromParts(1900, 2, 29));
    EXPECT_TRUE(DateTime::fromParts(2000, 2, 29));
    EXPECT_FALSE(DateTime::fromParts(2026, 13, 1));
    EXPECT_FALSE(DateTime::fromParts(2026, 4, 31));
    EXPECT_FALSE(DateTime::fromParts(2026, 1, 1, 24));
    EXPECT_FALSE(DateTime::fromParts(0, 1, 1));
}

TEST(DateTimeTest, SpansAndArithmetic) {
    TimeSpan s = TimeSpan::fromHours(1) + TimeSpan::fromMinutes(2) + TimeSpan::fromSeconds(3.5);
    EXPECT_DOUBLE_EQ(s.totalMilliseconds(), 3723500.0);
    EXPECT_EQ(s.hours(), 1);
    EXPECT_EQ(s.minutes(), 2);
    EXPECT_EQ(s.seconds(), 3);
    EXPECT_EQ(s.milliseconds(), 500);
    TimeSpan neg = -s;  // a countdown already past: components carry the sign
    EXPECT_EQ(neg.minutes(), -2);
    EXPECT_EQ(neg.seconds(), -3);
    EXPECT_EQ(TimeSpan::fromDays(2).days(), 2);
    EXPECT_EQ((TimeSpan::fromDays(1) + TimeSpan::fromHours(25)).hours(), 1);

    DateTime a = local(2026, 12, 31, 23, 30);
    DateTime b = a + TimeSpan::fromHours(1);
    EXPECT_EQ(b.year(), 2027);
    EXPECT_EQ(b.month(), 1);
    EXPECT_EQ(b.day(), 1);
    EXPECT_EQ(b.hour(), 0);
    EXPECT_EQ(b.kind(), DateTime::Kind::Local);
    EXPECT_EQ((b - a).totalMilliseconds(), 3600000.0);
    EXPECT_LT(a, b);
    // An hour before the start of the calendar stays at its start.
    EXPECT_EQ((DateTime(0, DateTime::Kind::Utc) - TimeSpan::fromHours(1)).ticks(), 0);
}

TEST(DateTimeTest, BinaryFormKeepsKindBits) {
    DateTime utc(123456789, DateTime::Kind::Utc);
    DateTime unspecified(123456789, DateTime::Kind::Unspecified);
    EXPECT_EQ(utc.toBinary(), 123456789 | (std::int64_t{1} << 62));
    EXPECT_EQ(unspecified.toBinary(), 123456789);
    EXPECT_EQ(DateTime::fromBinary(utc.toBinary()).kind(), DateTime::Kind::Utc);
    EXPECT_EQ(DateTime::fromBinary(utc.toBinary()).ticks(), 123456789);
    EXPECT_EQ(DateTime::fromBinary(123456789).kind(), DateTime::Kind::Unspecified);
}

TEST(DateTimeTest, KnownSavedValueDecodes) {
    // A save written at 2026-06-15 10:00 UTC; read in Berlin (summer time, +2) it is noon.
    ZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime d = DateTime::fromBinary(-8584200892854775808LL);
    EXPECT_EQ(d.kind(), DateTime::Kind::Local);
    EXPECT_EQ(d.toIsoString(), "2026-06-15T12:00:00");
    EXPECT_EQ(d.toBinary(), -8584200892854775808LL);
    EXPECT_EQ(std::to_string(d.toBinary()), "-8584200892854775808");
}

TEST(DateTimeTest, LocalTimesRoundTripAcrossZones) {
    struct Zone {
        const char* tz;
        std::int64_t winterOffset;  // ticks, in January
        std::int64_t summerOffset;  // ticks, in July
    };
    const Zone zones[] = {
        {"UTC0", 0, 0},
        {"EST5EDT,M3.2.0,M11.1.0", -5 * kHour, -4 * kHour},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1 * kHour, 2 * kHour},
        {"IST-5:30", 5 * kHour + 30 * kMinute, 5 * kHour + 30 * kMinute},
        // Southern hemisphere: summer time in January, 45-minute offsets.
        {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", 13 * kHour + 45 * kMinute,
         12 * kHour + 45 * kMinute},
        {"<-03>3", -3 * kHour, -3 * kHour},
    };
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.tz);
        ZoneGuard tz(z.tz);
        struct Case {
            DateTime when;
            std::int64_t offset;
        };
        const Case cases[] = {
            {local(2026, 1, 15, 9, 30, 15), z.winterOffset},
            {local(2026, 7, 15, 23, 59, 59), z.summerOffset},
            {local(2027, 1, 1, 0, 0, 0), z.winterOffset},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.when.toIsoString());
            std::int64_t bin = c.when.toBinary();
            EXPECT_LT(bin, 0) << "a local date is stored with kind bits 10";
            EXPECT_EQ(static_cast<std::uint64_t>(bin) >> 62, 2u);
            EXPECT_EQ(bin & 0x3FFF'FFFF'FFFF'FFFF, c.when.ticks() - c.offset) << "stored as the UTC instant";
            DateTime back = DateTime::fromBinary(bin);
            EXPECT_EQ(back.kind(), DateTime::Kind::Local);
            EXPECT_EQ(back.ticks(), c.when.ticks());
            // Through the decimal string the save keeps.
            EXPECT_EQ(DateTime::fromBinary(std::stoll(std::to_string(bin))).ticks(), c.when.ticks());
        }
    }
}

TEST(DateTimeTest, SavedInstantReadsAsThatInstantInTheNewZone) {
    std::int64_t bin;
    {
        ZoneGuard tz("EST5EDT,M3.2.0,M11.1.0");
        bin = local(2026, 7, 4, 8, 0).toBinary();  // 12:00 UTC
    }
    struct Case {
        const char* tz;
        int hour;
        int minute;
    };
    const Case cases[] = {{"UTC0", 12, 0}, {"CET-1CEST,M3.5.0,M10.5.0/3", 14, 0}, {"IST-5:30", 17, 30}};
    for (const Case& c : cases) {
        ZoneGuard tz(c.tz);
        DateTime d = DateTime::fromBinary(bin);
        EXPECT_EQ(d.hour(), c.hour) << c.tz;
        EXPECT_EQ(d.minute(), c.minute) << c.tz;
        EXPECT_EQ(d.toUniversalTime().ticks(), DateTime::fromParts(2026, 7, 4, 12, 0)->ticks()) << c.tz;
    }
}

TEST(DateTimeTest, OffsetIsTheOneInForceAtTheInstant) {
    // Saved in winter, read in summer: the winter instant still reads with the winter offset.
    ZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime winter = local(2026, 1, 10, 12, 0);
    DateTime summer = local(2026, 7, 10, 12, 0);
    EXPECT_EQ(DateTime::fromBinary(winter.toBinary()).hour(), 12);
    EXPECT_EQ(DateTime::fromBinary(summer.toBinary()).hour(), 12);
    // Across the spring change (02:00 -> 03:00 on 29 March 2026) one real hour passes between
    // 01:30 and 03:30 local.
    DateTime before = local(2026, 3, 29, 1, 30);
    DateTime after = local(2026, 3, 29, 3, 30);
    EXPECT_EQ(after.toUniversalTime().ticks() - before.toUniversalTime().ticks(), kHour);
    EXPECT_EQ((before.toUniversalTime() + TimeSpan::fromHours(1)).toLocalTime().ticks(), after.ticks());
}

TEST(DateTimeTest, RepeatedAutumnHourKeepsItsInstant) {
    // On 25 October 2026 Berlin reads 02:30 twice: at 00:30 UTC (summer time) and 01:30 UTC.
    ZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    for (int utcHour : {0, 1}) {
        SCOPED_TRACE(utcHour);
        DateTime utc = *DateTime::fromParts(2026, 10, 25, utcHour, 30, 0, 0, DateTime::Kind::Utc);
        DateTime local = utc.toLocalTime();
        EXPECT_EQ(local.toIsoString(), "2026-10-25T02:30:00");
        EXPECT_EQ(local.toUniversalTime().ticks(), utc.ticks());
        std::int64_t bin = local.toBinary();
        EXPECT_EQ(bin & 0x3FFF'FFFF'FFFF'FFFF, utc.ticks());
        EXPECT_EQ(DateTime::fromBinary(bin).toBinary(), bin);
    }
    // Typed in by hand, the repeated time is the later (standard time) instant; a time in the
    // skipped spring hour reads with the winter offset.
    EXPECT_EQ(local(2026, 10, 25, 2, 30).toUniversalTime().hour(), 1);
    EXPECT_EQ(local(2026, 3, 29, 2, 30).toUniversalTime().toLocalTime().toIsoString(), "2026-03-29T03:30:00");
    // Year 1 east of UTC: the UTC instant falls before the calendar and wraps in the stored bits.
    ZoneGuard east("<+05>-5");
    DateTime early = local(1, 1, 1, 2, 0);
    EXPECT_LT(early.toBinary(), 0);
    EXPECT_EQ(DateTime::fromBinary(early.toBinary()).ticks(), early.ticks());
}

TEST(DateTimeTest, ParsesIsoLocalTimes) {
    struct Good {
        const char* text;
        const char* iso;
    };
    const Good good[] = {
        {"2026-06-15T12:00:00", "2026-06-15T12:00:00"},
        {"2026-06-15 08:05", "2026-06-15T08:05:00"},
        {"2026-06-15", "2026-06-15T00:00:00"},
        {"2024-02-29T23:59:59.25", "2024-02-29T23:59:59.250"},
        {"2026-01-01T00:00:00.1234567", "2026-01-01T00:00:00.123"},
    };
    for (const Good& g : good) {
        auto d = DateTime::parseIsoLocal(g.text);
        ASSERT_TRUE(d) << g.text;
        EXPECT_EQ(d->toIsoString(), g.iso);
        EXPECT_EQ(d->kind(), DateTime::Kind::Local);
    }
    const char* bad[] = {"",
                         "2026-6-15",
                         "2026-06-15T12",
                         "2026-06-15T12:00:00Z",
                         "2026-06-15T12:00:00+02:00",
                         "2026-02-30T10:00",
                         "2026-06-15T24:00",
                         "2026-06-15T12:60",
                         "2026-06-15T12:00:00.",
                         "2026-06-15x",
                         "tomorrow",
                         "2026-06-15T12:00:00 "};
    for (const char* b : bad) EXPECT_FALSE(DateTime::parseIsoLocal(b)) << b;
}

TEST(DateTimeTest, ClockIsSetAndMovedByScripts) {
    ZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
    Clock clock;
    DateTime start = *DateTime::parseIsoLocal("2026-03-29T01:59:00");
    clock.pin(start);
    EXPECT_EQ(clock.now().ticks(), start.ticks());
    EXPECT_EQ(clock.now().kind(), DateTime::Kind::Local);
    clock.advanceSeconds(120);  // through the spring change: two real minutes later it is 03:01
    EXPECT_EQ(clock.now().toIsoString(), "2026-03-29T03:01:00");
    EXPECT_EQ(clock.utcNow().toIsoString(), "2026-03-29T01:01:00");

    // Unpinned, the clock runs on from the time it was set to.
    clock.setNow(start);
    std::int64_t drift = clock.now().ticks() - start.ticks();
    EXPECT_GE(drift, 0);
    EXPECT_LT(drift, 60 * TimeSpan::kTicksPerSecond);
    clock.advance(TimeSpan::fromHours(1));
    EXPECT_GE(clock.now().ticks() - start.ticks(),
              2 * kHour - kMinute);  // one real hour, clock change included

    // A fresh clock reads the system's time.
    Clock system;
    std::int64_t diff = system.utcNow().ticks() - Clock::systemUtcTicks();
    EXPECT_LT(std::llabs(diff), 60 * TimeSpan::kTicksPerSecond);
}

// `clock +S` a year at a time used to wrap the offset round to year 1 after 27,150 steps.
TEST(DateTimeTest, TheClockStopsAtTheEndsOfTheCalendar) {
    Clock clock;
    clock.pin(*DateTime::parseIsoLocal("2026-01-01T00:00"));
    for (int i = 0; i < 30000; ++i) clock.advanceSeconds(86400.0 * 366);
    EXPECT_EQ(clock.utcNow().year(), 9999);
    EXPECT_EQ(clock.utcNow().ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(clock.now().year(), 9999);
    clock.advance(TimeSpan(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(clock.utcNow().ticks(), DateTime::kMinTicks);
    clock.advance(TimeSpan(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(clock.utcNow().ticks(), DateTime::kMaxTicks);

    Clock running;  // the same for a clock that follows the system's
    running.advance(TimeSpan(std::numeric_limits<std::int64_t>::max()));
    running.advance(TimeSpan::fromDays(3650));
    EXPECT_EQ(running.utcNow().ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(TimeSpan::fromSeconds(1e300).ticks(), std::numeric_limits<std::int64_t>::max());
}

TEST(DateTimeTest, TheSavedBinaryTextIsADecimalInt64AndNothingElse) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"-8584200892854775808", -8584200892854775808LL},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"+5", std::nullopt},
        {"12abc", std::nullopt},
        {"00000000000000000001", std::nullopt},  // 20 digits
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DateTime::parseBinaryText(text), expected) << text;
}

}  // namespace
}  // namespace lh
