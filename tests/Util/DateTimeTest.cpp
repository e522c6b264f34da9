/*
 * Exercises DateTime, a calendar value that holds broken-down fields, a microsecond count and a
 * UTC flag. The tests cover formatting, parsing, weekday and month names, conversion to and from
 * seconds since the epoch, differences, and day arithmetic. Tests whose expectations depend on
 * local time derive from DateTimeInZone, so the process time zone stays fixed while they run and
 * the offsets can be exact. Most tests are tables, and each row is streamed into the failure
 * message so that a failing case names itself.
 */
#include "Util/DateTime.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two calendar facts give this value: 1970 through 2012 is 43 years of 365 days plus 11 leap days,
// which is 15706 days, and 15706 × 86400 = 1356998400.
const int64_t Jan1st2013Utc = 1356998400;
// 10800 seconds is the zone offset of the fixture. Local midnight there comes this much earlier
// than UTC midnight.
const int64_t ThreeHours = 3 * 3600;

// Three hours east of UTC, no daylight saving.
class DateTimeInZone : public ::testing::Test
{
protected:
    // As a member, this is constructed before each test body, so every TEST_F of this fixture runs
    // inside the zone.
    ScopedTimeZone zone{"XYZ-3"};
};

// Uses EXPECT rather than ASSERT, so a single call reports every mismatched field instead of
// stopping at the first. Month is 1-based, as the rows show (March is 3).
void ExpectFields(const DateTime& date, int year, int month, int day, int hour, int minute, int second)
{
    EXPECT_EQ(date.Year(), year);
    EXPECT_EQ(date.Month(), month);
    EXPECT_EQ(date.Day(), day);
    EXPECT_EQ(date.Hour(), hour);
    EXPECT_EQ(date.Minute(), minute);
    EXPECT_EQ(date.Second(), second);
}
}

TEST(DateTime, FormatReplacesEveryPlaceholderWithPaddedFields)
{
    // Every DateTime here takes its arguments in the order day, month, year, hour, minute, second,
    // microsecond, UTC flag. Single-digit fields show the zero padding.
    DateTime march(5, 3, 2013, 7, 8, 9, 0, false);
    const struct
    {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"<DD>.<MM>.<YYYY> <HH>:<mm>:<ss>", "05.03.2013 07:08:09"},
        {"<YY>", "13"},
        {"day <DD>, again <DD>!", "day 05, again 05!"},
        {"no placeholders <dd> <yyyy>", "no placeholders <dd> <yyyy>"},
        {"", ""},
    };
    // Only the upper-case placeholders are replaced. A placeholder that appears twice is replaced
    // both times, and lower-case look-alikes stay as plain text.
    for (const auto& c : cases)
        EXPECT_EQ(march.Format(c.pattern), c.expected) << c.pattern;
    // <YY> keeps its leading zero for 2005. The short placeholder does not disturb the longer one
    // next to it.
    EXPECT_EQ(DateTime(1, 1, 2005, 0, 0, 0, 0, false).Format("<YY>/<YYYY>"), "05/2005");
}

TEST(DateTime, ReplaceAllScansBehindEachReplacement)
{
    // Scanning resumes after each inserted text. In "aaa", "aa" matches at 0 and becomes "b", and
    // the single "a" that remains cannot match, so the result is "ba".
    EXPECT_EQ(DateTime::ReplaceAll("aaa", "aa", "b"), "ba");
    // The inserted "xx" contains the pattern but is not scanned again, so the text grows only once
    // per original match.
    EXPECT_EQ(DateTime::ReplaceAll("x-x", "x", "xx"), "xx-xx");
    EXPECT_EQ(DateTime::ReplaceAll("abc", "", "z"), "abc");
}

// A count of -1 means up to the end. A start at the text length fails even for one character, and
// so does a range that runs past the end ("2013", start 2, count 3). Empty text fails.
TEST(DateTime, AllDigitsChecksTheRange)
{
    const struct
    {
        const char* text;
        size_t start;
        int count;
        bool expected;
    } cases[] = {
        {"2013", 0, 4, true}, {"2013", 0, -1, true}, {"20a3", 0, 4, false}, {"20a3", 3, 1, true},
        {"2013", 4, 1, false}, {"2013", 2, 3, false}, {"", 0, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::AllDigits(c.text, c.start, c.count), c.expected) << c.text << " " << c.start;
}

TEST(DateTime, FromStringAcceptsOnlyTheFixedForms)
{
    // Only "YYYY-MM-DD HH:MM:SS" and the same form followed by "." and exactly six digits parse. A
    // 'T', a comma, slashes, five fraction digits or a non-digit anywhere make the parse fail.
    const struct
    {
        const char* text;
        bool parses;
        int microsecond;
    } cases[] = {
        {"2013-08-23 14:05:00", true, 0},
        {"2013-08-23 14:05:00.123456", true, 123456},
        {"2013-08-23T14:05:00", false, 0},
        {"2013-0a-23 14:05:00", false, 0},
        {"2013-08-23 14:05:00.12345", false, 0},
        {"2013-08-23 14:05:00,123456", false, 0},
        {"2013/08/23 14:05:00", false, 0},
        {"2013-08-23 14:05:0x", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        // Every row starts from distinct sentinel values, so a failed parse can be seen to leave
        // all fields, the microsecond and the UTC flag untouched.
        DateTime date(1, 2, 1999, 3, 4, 5, 6, false);
        // The second argument marks the result as UTC, as the checks for a successful parse show.
        EXPECT_EQ(date.FromString(c.text, true), c.parses) << c.text;
        if (c.parses)
        {
            ExpectFields(date, 2013, 8, 23, 14, 5, 0);
            EXPECT_EQ(date.Microsecond(), c.microsecond);
            EXPECT_TRUE(date.IsUTC());
        }
        else
        {
            ExpectFields(date, 1999, 2, 1, 3, 4, 5);
            EXPECT_EQ(date.Microsecond(), 6);
            EXPECT_FALSE(date.IsUTC());
        }
    }
}

// A UTC parse stores the fields as read, so month 13 survives. A local parse normalises them to
// 2014-01-01, a Wednesday, which DayOfWeek reports as 2 with Monday as 0.
TEST(DateTime, FromStringNormalisesOnlyLocalDates)
{
    DateTime utc;
    ASSERT_TRUE(utc.FromString("2013-13-01 00:00:00", true));
    EXPECT_EQ(utc.Month(), 13);
    EXPECT_EQ(utc.DayOfYear(), 1);

    DateTime local;
    ASSERT_TRUE(local.FromString("2013-13-01 00:00:00", false));
    ExpectFields(local, 2014, 1, 1, 0, 0, 0);
    EXPECT_EQ(local.DayOfWeek(), 2);
    EXPECT_FALSE(local.IsUTC());
}

// Weekday counts Monday as 0. The rows include the leap day of 2012, the century years 1900 (not a
// leap year) and 2000 (a leap year), and both ends of the supported span.
TEST(DateTime, WeekdayAndNames)
{
    const struct
    {
        int day, month, year;
        int weekday;
        const char* name;
    } cases[] = {
        {1, 1, 2013, 1, "Dienstag"},   {29, 2, 2012, 2, "Mittwoch"}, {23, 8, 2013, 4, "Freitag"},
        {1, 1, 2000, 5, "Samstag"},    {1, 3, 1900, 3, "Donnerstag"}, {31, 12, 2099, 3, "Donnerstag"},
        {4, 7, 1976, 6, "Sonntag"},    {15, 10, 1582, 4, "Freitag"},  {17, 2, 2014, 0, "Montag"},
    };
    for (const auto& c : cases)
    {
        DateTime date(c.day, c.month, c.year, 0, 0, 0, 0, false);
        EXPECT_EQ(date.Weekday(), c.weekday) << c.day << "." << c.month << "." << c.year;
        EXPECT_STREQ(date.WeekdayName(), c.name);
    }
    EXPECT_STREQ(DateTime(1, 3, 2013, 0, 0, 0, 0, false).MonthName(), "M\xE4rz");
    EXPECT_STREQ(DateTime(1, 12, 2013, 0, 0, 0, 0, false).MonthName(), "Dezember");
    // Months outside 1 to 12, on either side, give the same fallback name.
    EXPECT_STREQ(DateTime(1, 13, 2013, 0, 0, 0, 0, false).MonthName(), "unbekannt");
    EXPECT_STREQ(DateTime(1, 0, 2013, 0, 0, 0, 0, false).MonthName(), "unbekannt");
}

// The stored weekday counts 0 as Sunday; DayOfWeek must agree with the
// computed weekday (0 Monday) for every day the runtime breaks down.
TEST(DateTime, DayOfWeekAgreesWithTheComputedWeekday)
{
    // The step is 94 days, and 94 mod 7 = 3, which is coprime to 7, so the samples cycle through
    // every weekday.
    for (int64_t day = 0; day < 20000; day += 7 * 13 + 3)
    {
        DateTime date;
        // The added 12345 seconds keep each sample well inside its day.
        ASSERT_TRUE(date.FromUtcTime(day * 86400 + 12345));
        ASSERT_EQ(date.DayOfWeek(), date.Weekday()) << date.Format("<YYYY>-<MM>-<DD>");
    }
}

TEST(DateTime, FromUtcTimeAndSearchUtcTimeAreInverse)
{
    // The list covers the first second and the last second of day one, a leap day, 2^31 (one past
    // the signed 32-bit range) and a time far beyond it.
    const int64_t times[] = {0, 1, 59, 86399, Jan1st2013Utc, 951782400 /* 2000-02-29 */, 4102444799 /* 2099 */,
                             2147483648LL, 7258118400LL /* 2200-01-01 */};
    for (int64_t t : times)
    {
        DateTime date;
        ASSERT_TRUE(date.FromUtcTime(t)) << t;
        EXPECT_TRUE(date.IsUTC());
        EXPECT_EQ(date.SearchUtcTime(), t);
        EXPECT_EQ(date.ToTime(), t);
    }
    // SearchUtcTime gives -1 both for a date before the epoch and for an impossible date such as
    // 31 February.
    EXPECT_EQ(DateTime(1, 1, 1960, 0, 0, 0, 0, true).SearchUtcTime(), -1);
    EXPECT_EQ(DateTime(31, 2, 2013, 0, 0, 0, 0, true).SearchUtcTime(), -1);
}

TEST(DateTime, CompareFieldsOrdersFromTheYearDown)
{
    tm a = DateTime(5, 3, 2013, 7, 8, 9, 0, false).GetTm();
    tm b = a;
    EXPECT_EQ(DateTime::CompareFields(a, b), 0);
    b.tm_sec = 10;
    EXPECT_LT(DateTime::CompareFields(a, b), 0);
    // tm_year counts from 1900, so 112 is 2012. The earlier year outweighs the larger seconds,
    // which makes a greater.
    b.tm_year = 112;
    EXPECT_GT(DateTime::CompareFields(a, b), 0);
    b = a;
    // tm_wday and tm_yday take no part in the comparison.
    b.tm_wday = 4;
    b.tm_yday = 100;
    EXPECT_EQ(DateTime::CompareFields(a, b), 0);
}

TEST(DateTime, CopiesAndTmAccessKeepTheOtherFields)
{
    DateTime date(5, 3, 2013, 7, 8, 9, 777, true);
    tm record = DateTime(1, 1, 2000, 0, 0, 0, 0, false).GetTm();
    // SetTm replaces the calendar fields but keeps the microsecond and the UTC flag.
    date.SetTm(record);
    ExpectFields(date, 2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(date.Microsecond(), 777);
    EXPECT_TRUE(date.IsUTC());
    DateTime copy = date;
    EXPECT_EQ(DateTime::CompareFields(copy.GetTm(), date.GetTm()), 0);
    EXPECT_EQ(copy.Microsecond(), 777);
}

TEST_F(DateTimeInZone, ToTimeReadsTheFieldsAfterTheFlag)
{
    EXPECT_EQ(DateTime(1, 1, 2013, 0, 0, 0, 0, true).ToTime(), Jan1st2013Utc);
    // The same fields read as local time give a result 3 hours earlier in this zone.
    EXPECT_EQ(DateTime(1, 1, 2013, 0, 0, 0, 0, false).ToTime(), Jan1st2013Utc - ThreeHours);
}

TEST_F(DateTimeInZone, ToMillisecondsHonoursTheUtcFlag)
{
    DateTime utc(1, 1, 2013, 0, 0, 0, 250999, true);
    DateTime local(1, 1, 2013, 0, 0, 0, 250999, false);
    // The microseconds are truncated, not rounded: 250999 becomes 250 ms, not 251.
    EXPECT_EQ(utc.ToMilliseconds(), Jan1st2013Utc * 1000 + 250);
    EXPECT_EQ(local.ToMilliseconds(), (Jan1st2013Utc - ThreeHours) * 1000 + 250);
    EXPECT_EQ(utc.DiffMilliseconds(local), ThreeHours * 1000);
    EXPECT_EQ(utc.DiffSeconds(local), ThreeHours);
}

TEST_F(DateTimeInZone, DifferencesInSecondsAndMilliseconds)
{
    DateTime second(2, 1, 2013, 0, 0, 0, 0, false);
    DateTime first(1, 1, 2013, 0, 0, 0, 0, false);
    EXPECT_EQ(second.DiffSeconds(first), 86400);
    EXPECT_EQ(first.DiffSeconds(second), -86400);

    DateTime later(1, 1, 2013, 0, 0, 2, 0, false);
    DateTime earlier(1, 1, 2013, 0, 0, 0, 500000, false);
    // 2 s minus 0.5 s gives 1500 ms.
    EXPECT_EQ(later.DiffMilliseconds(earlier), 1500);
}

TEST_F(DateTimeInZone, ToUtcAndBackRestoresTheLocalFields)
{
    DateTime date;
    ASSERT_TRUE(date.FromString("2013-08-23 14:05:00.000042", false));
    tm original = date.GetTm();

    // In this zone 14:05 local becomes 11:05 UTC. A second ToUTC leaves the fields as they are.
    ASSERT_TRUE(date.ToUTC());
    EXPECT_TRUE(date.IsUTC());
    ExpectFields(date, 2013, 8, 23, 11, 5, 0);
    ASSERT_TRUE(date.ToUTC());
    ExpectFields(date, 2013, 8, 23, 11, 5, 0);

    ASSERT_TRUE(date.ToLocal());
    EXPECT_FALSE(date.IsUTC());
    EXPECT_EQ(DateTime::CompareFields(date.GetTm(), original), 0);
    // 23 August 2013 is a Friday, which is 4 with Monday as 0. Its 1-based day of the year is 212
    // days through July plus 23, which is 235.
    EXPECT_EQ(date.DayOfWeek(), 4);
    EXPECT_EQ(date.DayOfYear(), 235);
    EXPECT_EQ(date.Microsecond(), 42);
    EXPECT_FALSE(date.IsDaylightSaving());
}

TEST_F(DateTimeInZone, ToLocalOfTheEpoch)
{
    DateTime date;
    ASSERT_TRUE(date.FromUtcTime(0));
    ExpectFields(date, 1970, 1, 1, 0, 0, 0);
    // The epoch day was a Thursday, which is 3.
    EXPECT_EQ(date.DayOfWeek(), 3);
    ASSERT_TRUE(date.ToLocal());
    ExpectFields(date, 1970, 1, 1, 3, 0, 0);
}

TEST_F(DateTimeInZone, ConversionsTheRuntimeRefusesFail)
{
    DateTime date;
    // 2^50 seconds is beyond what the runtime breaks down. The call fails and leaves the UTC flag
    // unset.
    EXPECT_FALSE(date.FromUtcTime(int64_t(1) << 50));
    EXPECT_FALSE(date.IsUTC());

    DateTime ancient(1, 1, 1800, 0, 0, 0, 0, false);
    // 1800 lies before the epoch. Both conversions give -1, and ToUTC and AddDays fail without
    // changing the fields or the flag.
    EXPECT_EQ(ancient.ToTime(), -1);
    EXPECT_EQ(ancient.ToMilliseconds(), -1);
    EXPECT_FALSE(ancient.ToUTC());
    EXPECT_FALSE(ancient.IsUTC());
    EXPECT_FALSE(ancient.AddDays(1));
    ExpectFields(ancient, 1800, 1, 1, 0, 0, 0);
}

// Products of the day count and 86400 beyond 32 bits.
TEST_F(DateTimeInZone, AddDaysMovesByWholeDaysInBothDirections)
{
    const struct
    {
        int year, month, day;
        int count;
        int expectedYear, expectedMonth, expectedDay;
    } cases[] = {
        {2013, 12, 31, 1, 2014, 1, 1},     {2012, 2, 28, 1, 2012, 2, 29}, {2013, 3, 1, -1, 2013, 2, 28},
        {2000, 1, 1, 30000, 2082, 2, 19},  {2050, 1, 1, -25000, 1981, 7, 22},
    };
    // Both settings of the flag are checked. The time of day, the microsecond and the flag must
    // survive every shift, and the weekday is recomputed.
    for (bool utc : {false, true})
        for (const auto& c : cases)
        {
            DateTime date(c.day, c.month, c.year, 10, 20, 30, 99, utc);
            ASSERT_TRUE(date.AddDays(c.count));
            ExpectFields(date, c.expectedYear, c.expectedMonth, c.expectedDay, 10, 20, 30);
            EXPECT_EQ(date.DayOfWeek(), date.Weekday());
            EXPECT_EQ(date.Microsecond(), 99);
            EXPECT_EQ(date.IsUTC(), utc);
        }
}

TEST_F(DateTimeInZone, FirstWeekOfYearIsTheMondayOfTheWeekOfJanuaryFourth)
{
    const struct
    {
        int year;
        int expectedYear, expectedMonth, expectedDay;
    } cases[] = {{2013, 2012, 12, 31}, {2010, 2010, 1, 4}, {2015, 2014, 12, 29}, {2021, 2021, 1, 4}};
    for (const auto& c : cases)
    {
        // 4 January 2013 is a Friday, so week one starts on 2012-12-31. In 2015 the 4th is a
        // Sunday, which gives 2014-12-29. In 2010 and 2021 the 4th is itself a Monday.
        DateTime monday = DateTime::FirstWeekOfYear(c.year);
        EXPECT_EQ(monday.Weekday(), 0) << c.year;
        ExpectFields(monday, c.expectedYear, c.expectedMonth, c.expectedDay, 0, 0, 0);
    }
}

TEST(DateTime, NowIsALocalTimeToTheSecond)
{
    // Now gives local time in whole seconds.
    DateTime now = DateTime::Now();
    EXPECT_FALSE(now.IsUTC());
    EXPECT_EQ(now.Microsecond(), 0);
    EXPECT_GE(now.Year(), 2024);
    EXPECT_EQ(now.DayOfWeek(), now.Weekday());
}
