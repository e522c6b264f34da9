/*
 * Verifies the bracketed day.month.year-time:milliseconds stamp, built from a given SYSTEMTIME and
 * from the current local time.
 */
#include "Util/LocalTimeStamp.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(LocalTimeStampTest, FormatsDayMonthYearAndTimeWithMilliseconds)
{
    const struct
    {
        SYSTEMTIME time;
        const char* text;
    } cases[] = {
        {{2014, 2, 6, 1, 9, 5, 3, 7}, "<01.02.2014-09:05:03:007>"},
        {{2013, 3, 2, 5, 7, 8, 9, 42}, "<05.03.2013-07:08:09:042>"},
        {{1999, 12, 5, 31, 23, 59, 59, 999}, "<31.12.1999-23:59:59:999>"},
        {{30827, 12, 0, 31, 23, 59, 59, 999}, "<31.12.30827-23:59:59:999>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeStampText(c.time), c.text);
}

TEST(LocalTimeStampTest, StampsTheCurrentTime)
{
    const char* stamp = LocalTimeStamp();
    ASSERT_EQ(std::strlen(stamp), 25u);
    EXPECT_EQ(stamp[0], '<');
    EXPECT_EQ(stamp[11], '-');
    EXPECT_EQ(stamp[24], '>');
    SYSTEMTIME now;
    GetLocalTime(&now);
    char year[5];
    snprintf(year, sizeof year, "%04d", now.wYear);
    EXPECT_EQ(std::string(stamp + 7, 4), year);
    // Pointers are compared, so the second call returns the same buffer.
    EXPECT_EQ(LocalTimeStamp(), stamp);
}
