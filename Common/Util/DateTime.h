#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// A calendar date and time: the runtime's broken-down time, microseconds and
// whether the fields hold UTC or local time. Built on the 64-bit time
// functions of the runtime library.
class DateTime
{
public:
    explicit DateTime(bool utc = false);
    // Month 1-12, full year; nothing is validated or normalised.
    DateTime(int day, int month, int year, int hour, int minute, int second, int microsecond, bool utc);

    // The current local time, to the second.
    static DateTime Now();
    // "YYYY-MM-DD HH:MM:SS" with an optional ".ffffff"; false leaves the date unchanged.
    bool FromString(const std::string& text, bool utc);
    bool FromUtcTime(int64_t seconds);

    // Seconds since 1970; -1 when the runtime cannot convert.
    int64_t ToTime() const;
    // Milliseconds since 1970 including the microseconds; -1 when the runtime cannot convert.
    int64_t ToMilliseconds() const;
    int64_t DiffSeconds(const DateTime& other) const;
    int64_t DiffMilliseconds(const DateTime& other) const;

    bool ToUTC();
    bool ToLocal();
    // Moves the date by whole days of 86400 seconds; false (date unchanged)
    // when the runtime cannot convert.
    bool AddDays(int count);

    tm GetTm() const;
    void SetTm(const tm& record);
    // First non-zero difference of year, month, day, hour, minute, second.
    static int CompareFields(const tm& first, const tm& second);

    uint16_t Day() const;
    int Month() const;
    int Year() const;
    int DayOfYear() const;
    // From the stored weekday field: 0 Monday to 6 Sunday.
    int DayOfWeek() const;
    uint8_t Hour() const;
    uint8_t Minute() const;
    uint8_t Second() const;
    int Microsecond() const;
    bool IsUTC() const;
    bool IsDaylightSaving() const;

    // Computed from day, month and year: 0 Monday to 6 Sunday.
    int Weekday() const;
    const char* WeekdayName() const;
    // ISO-8859-1 text; "unbekannt" for a month outside 1-12.
    const char* MonthName() const;
    // Replaces <DD>, <MM>, <YYYY>, <YY>, <HH>, <mm> and <ss>.
    std::string Format(const std::string& pattern) const;
    // Seconds since 1970 of the fields read as UTC, found by a binary search; -1 when not found.
    int64_t SearchUtcTime() const;

    static std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
    // True when count characters from start (-1: up to the end) are all decimal digits.
    static bool AllDigits(const std::string& text, size_t start, int count);
    // 4 January of the year moved back to the Monday of its week.
    static DateTime FirstWeekOfYear(int year);

private:
    tm m_tm;
    int32_t m_microsecond;
    bool m_utc;
};
