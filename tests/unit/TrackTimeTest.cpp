// Track times as the segment table stores them, and the player's conversions.

#include <gtest/gtest.h>

#include "document/TrackTime.h"

namespace {

struct Fields {
    int hours, minutes, seconds, milliseconds;
};

// FromMilliseconds keeps hours modulo 60. For example, 61 hours plus 1 ms gives 1:00:00.001, and
// 4294967295 ms (1193 h, 2 min, 47 s, 295 ms) gives 53 hours because 1193 mod 60 is 53.
TEST(PlayTime, FromMillisecondsSplitsAndWrapsHoursAtSixty) {
    struct Case {
        unsigned ms;
        Fields time;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {17540, {0, 0, 17, 540}},
        {3599999, {0, 59, 59, 999}},
        {3600000, {1, 0, 0, 0}},
        {60u * 3600000u, {0, 0, 0, 0}},
        {61u * 3600000u + 1, {1, 0, 0, 1}},
        {4294967295u, {53, 2, 47, 295}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // The fields start at 9, so a zero expectation shows that FromMilliseconds overwrote each
        // field rather than leaving old values.
        PlayTime time(9, 9, 9, 9);
        time.FromMilliseconds(c.ms);
        EXPECT_EQ(c.time.hours, time.Hours());
        EXPECT_EQ(c.time.minutes, time.Minutes());
        EXPECT_EQ(c.time.seconds, time.Seconds());
        EXPECT_EQ(c.time.milliseconds, time.Milliseconds());
    }
}

// Fields are summed as given, without limits. For example, 61 s and 1500 ms give 61000 + 1500 =
// 62500.
TEST(PlayTime, ToMillisecondsTakesTheFieldsAsTheyAre) {
    struct Case {
        Fields time;
        unsigned ms;
    };
    const Case cases[] = {
        {{0, 0, 17, 540}, 17540},
        {{0, 75, 0, 0}, 75u * 60000u},
        {{1, 2, 3, 4}, 3723004},
        {{0, 0, 61, 1500}, 62500},
        // 2^32 + 1 milliseconds wrap to 1.
        {{1193, 2, 47, 297}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        PlayTime time(c.time.hours, c.time.minutes, c.time.seconds, c.time.milliseconds);
        EXPECT_EQ(c.ms, time.ToMilliseconds());
    }
}

TEST(PlayTime, CopyKeepsAllFourFields) {
    PlayTime original(1, 2, 3, 4);
    PlayTime copy(original);
    // 3723004 is 3600000 + 120000 + 3000 + 4, which is only reached if the copy carries hours,
    // minutes, seconds and milliseconds.
    EXPECT_EQ(3723004u, copy.ToMilliseconds());
}

// Out-of-range minutes, seconds and milliseconds come back unchanged rather than being carried
// into the next field.
TEST(TrackTime, SetTimeStoresValuesUnnormalised) {
    TrackTime time;
    time.SetTime(0, 75, 61, 1500);
    EXPECT_EQ(0, time.Hours());
    EXPECT_EQ(75, time.Minutes());
    EXPECT_EQ(61, time.Seconds());
    EXPECT_EQ(1500, time.Milliseconds());
}

}  // namespace
