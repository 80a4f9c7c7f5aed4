// The page's address options: what a player's or a test's address sets, and the clear message
// a bad value gets before anything starts.
#include <gtest/gtest.h>

#include "app/PageOptions.h"

namespace lh {
namespace {

// Parses address queries and checks the options they set or the error text they give. Names and
// values are split at '&' and '=', and %3A in a value becomes a colon. An unknown pair such as x=y
// is passed over without an error, and hold counts as set with no value.
TEST(PageOptions, AddressSetsSeedClockFrameRateAndHold) {
    const PageOptionsResult r =
        parsePageOptions("?seed=4294967295&now=2030-01-02T03%3A04%3A05&fps=30&hold&x=y");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.seed, 4294967295u);
    ASSERT_TRUE(r.options.now);
    EXPECT_EQ(r.options.now->toIsoString(), "2030-01-02T03:04:05");
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_TRUE(r.options.hold);

    const PageOptionsResult plain = parsePageOptions("");
    EXPECT_EQ(plain.error, "");
    EXPECT_FALSE(plain.options.seed);
    EXPECT_FALSE(plain.options.now);
    EXPECT_EQ(plain.options.fps, 60);
    EXPECT_FALSE(plain.options.hold);
    EXPECT_EQ(parsePageOptions("hold=1&&seed=0").options.seed, 0u) << "no '?', an empty pair";
}

TEST(PageOptions, BadValuesAreNamedAndQuoted) {
    // The last two rows cover escapes: %0a decodes to a newline, which the message shows as the
    // visible text \x0a, while %zz is not valid hex and stays as typed.
    struct Case {
        const char* query;
        const char* error;
    } cases[] = {
        {"?seed=4294967296", "seed: '4294967296' is not a whole number from 0 to 4294967295"},
        {"?seed=", "seed: '' is not a whole number from 0 to 4294967295"},
        {"?seed=-1", "seed: '-1' is not a whole number from 0 to 4294967295"},
        {"?now=tomorrow", "now: 'tomorrow' is not a local time like 2030-01-01T12:00:00"},
        {"?fps=2", "fps: '2' is not a whole number from 3 to 1000"},
        {"?hold=no", "hold: 'no' is not 1 or true (or nothing)"},
        {"?seed=%0a1", "seed: '\\x0a1' is not a whole number from 0 to 4294967295"},
        {"?seed=%zz", "seed: '%zz' is not a whole number from 0 to 4294967295"},
    };
    // The whole message is compared, not a fragment, so any change of wording must be made here
    // too.
    for (const Case& c : cases) EXPECT_EQ(parsePageOptions(c.query).error, c.error) << c.query;
}

}  // namespace
}  // namespace lh
