/*
 * Holds a calendar time as a C tm record plus microseconds and a flag for UTC or local time,
 * converting through the 64-bit CRT time functions. Fields are stored as given until a conversion
 * normalises them: the constructors and UTC parsing leave tm_wday, tm_yday and tm_isdst at zero,
 * while Now, local parsing and the conversions fill them. ToTime turns the fields into seconds,
 * and AddDays, ToUTC and ToLocal go through it. Weekday computes the day from the date fields
 * alone, so it also holds on records never normalised.
 */
#include "Util/DateTime.h"

#include "Util/FormatString.h"
#include "Util/TextConversions.h"
#include "Util/TextReplace.h"

#include <time.h>

namespace
{
// Remainder taken with the divisor's sign for a positive divisor: FloorMod(-1, 7) is 6, where %
// gives -1.
int FloorMod(int64_t value, int64_t divisor)
{
    int64_t rest = value % divisor;
    return static_cast<int>(rest < 0 ? rest + divisor : rest);
}

// Division rounded down: FloorDiv(-1, 100) is -1, where / gives 0.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::string Padded(int value, const char* format)
{
    return (FormatString::Create(format) % value).Result();
}
}

DateTime::DateTime(bool utc) : m_tm{}, m_microsecond(0), m_utc(utc)
{
}

DateTime::DateTime(int day, int month, int year, int hour, int minute, int second, int microsecond, bool utc)
    : m_tm{}, m_microsecond(microsecond), m_utc(utc)
{
    m_tm.tm_sec = second;
    m_tm.tm_min = minute;
    m_tm.tm_hour = hour;
    m_tm.tm_mday = day;
    // tm counts months from 0 and years from 1900; the caller's month 1 to 12 and full year are
    // shifted here.
    m_tm.tm_mon = month - 1;
    m_tm.tm_year = year - 1900;
}

DateTime DateTime::Now()
{
    DateTime now(false);
    __time64_t seconds = _time64(nullptr);
    // The local conversion fills every field, weekday, day of year and daylight flag included.
    _localtime64_s(&now.m_tm, &seconds);
    return now;
}

bool DateTime::FromString(const std::string& text, bool utc)
{
    // Accepts only "YYYY-MM-DD HH:MM:SS" (19 characters) or that followed by ".ffffff"
    // microseconds (26 characters).
    bool longForm = text.size() == 26;
    if (text.size() != 19 && !longForm)
        return false;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    if (longForm && text[19] != '.')
        return false;
    static const struct
    {
        size_t start;
        int count;
    } fields[] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    // Each field must be all digits; with the separators checked above, no field can hold a sign.
    for (const auto& field : fields)
        if (!AllDigits(text, field.start, field.count))
            return false;
    if (longForm && !AllDigits(text, 20, 6))
        return false;

    auto number = [&text](size_t start, size_t count) {
        return static_cast<int>(StringToUInt(text.substr(start, count), 10));
    };
    // Starting from an empty record drops every field of the earlier value.
    m_tm = tm{};
    m_tm.tm_mday = number(8, 2);
    m_tm.tm_mon = number(5, 2) - 1;
    m_tm.tm_year = number(0, 4) - 1900;
    m_tm.tm_hour = number(11, 2);
    m_tm.tm_min = number(14, 2);
    m_tm.tm_sec = number(17, 2);
    m_microsecond = longForm ? number(20, 6) : 0;
    m_utc = utc;
    // Only a local time is normalised, which fills weekday, day of year and the daylight flag; a
    // UTC result keeps them at zero.
    if (!utc)
        _mktime64(&m_tm);
    return true;
}

bool DateTime::FromUtcTime(int64_t seconds)
{
    __time64_t value = seconds;
    tm record{};
    // On failure the object keeps its earlier value.
    if (_gmtime64_s(&record, &value) != 0)
        return false;
    m_tm = record;
    m_microsecond = 0;
    m_utc = true;
    return true;
}

int64_t DateTime::ToTime() const
{
    tm copy = m_tm;
    // Working on a copy keeps m_tm unchanged by the normalising calls.
    if (m_utc)
        return _mkgmtime64(&copy);
    __time64_t seconds = _mktime64(&copy);
    // The stored daylight flag can disagree with the one in effect at that time, e.g. 0 for a
    // summer time, which shifts the result by an hour; the fields are then read again under the
    // flag mktime found.
    if (copy.tm_isdst != m_tm.tm_isdst)
    {
        int normalisedFlag = copy.tm_isdst;
        copy = m_tm;
        copy.tm_isdst = normalisedFlag;
        seconds = _mktime64(&copy);
    }
    return seconds;
}

int64_t DateTime::ToMilliseconds() const
{
    int64_t seconds = ToTime();
    // -1 is ToTime's failure value and passes through unscaled; otherwise e.g. 10 s and 250,000
    // microseconds give 10,250 ms, sub-millisecond parts dropped.
    if (seconds == -1)
        return -1;
    return seconds * 1000 + m_microsecond / 1000;
}

int64_t DateTime::DiffSeconds(const DateTime& other) const
{
    // Positive when this time is later than other.
    return ToTime() - other.ToTime();
}

int64_t DateTime::DiffMilliseconds(const DateTime& other) const
{
    return ToMilliseconds() - other.ToMilliseconds();
}

bool DateTime::ToUTC()
{
    if (m_utc)
        return true;
    __time64_t seconds = ToTime();
    tm record{};
    if (_gmtime64_s(&record, &seconds) != 0)
        return false;
    // The microseconds carry over unchanged.
    m_tm = record;
    m_utc = true;
    return true;
}

bool DateTime::ToLocal()
{
    if (!m_utc)
        return true;
    __time64_t seconds = ToTime();
    tm record{};
    if (_localtime64_s(&record, &seconds) != 0)
        return false;
    _mktime64(&record);
    m_tm = record;
    m_utc = false;
    return true;
}

bool DateTime::AddDays(int count)
{
    int64_t seconds = ToTime();
    if (seconds == -1)
        return false;
    // Whole 86,400-second steps, so across a daylight-saving change the local hour moves by one;
    // the cast keeps count * 86400 from overflowing int.
    __time64_t moved = seconds + static_cast<int64_t>(count) * 86400;
    tm record{};
    if ((m_utc ? _gmtime64_s(&record, &moved) : _localtime64_s(&record, &moved)) != 0)
        return false;
    m_tm = record;
    return true;
}

tm DateTime::GetTm() const
{
    return m_tm;
}

void DateTime::SetTm(const tm& record)
{
    // Only the record is replaced; microseconds and the UTC flag stay.
    m_tm = record;
}

// The sign of the first differing field, year first; weekday, day of year and daylight flag are
// not compared.
int DateTime::CompareFields(const tm& first, const tm& second)
{
    const int differences[] = {first.tm_year - second.tm_year, first.tm_mon - second.tm_mon,
                               first.tm_mday - second.tm_mday, first.tm_hour - second.tm_hour,
                               first.tm_min - second.tm_min,   first.tm_sec - second.tm_sec};
    for (int difference : differences)
        if (difference != 0)
            return difference;
    return 0;
}

uint16_t DateTime::Day() const
{
    return static_cast<uint16_t>(m_tm.tm_mday);
}

int DateTime::Month() const
{
    return m_tm.tm_mon + 1;
}

int DateTime::Year() const
{
    return m_tm.tm_year + 1900;
}

int DateTime::DayOfYear() const
{
    // Meaningful only on a normalised record; otherwise tm_yday is 0 and the result 1.
    return m_tm.tm_yday + 1;
}

int DateTime::DayOfWeek() const
{
    // tm_wday counts Sunday as 0; shifting by 6 makes Monday 0 and Sunday 6, the numbering Weekday
    // uses.
    return FloorMod(m_tm.tm_wday + 6, 7);
}

uint8_t DateTime::Hour() const
{
    return static_cast<uint8_t>(m_tm.tm_hour);
}

uint8_t DateTime::Minute() const
{
    return static_cast<uint8_t>(m_tm.tm_min);
}

uint8_t DateTime::Second() const
{
    return static_cast<uint8_t>(m_tm.tm_sec);
}

int DateTime::Microsecond() const
{
    return m_microsecond;
}

bool DateTime::IsUTC() const
{
    return m_utc;
}

bool DateTime::IsDaylightSaving() const
{
    if (!m_utc)
        return m_tm.tm_isdst != 0;
    // A UTC time is converted on a copy; a failed conversion reports false.
    DateTime local = *this;
    if (!local.ToLocal())
        return false;
    return local.m_tm.tm_isdst != 0;
}

int DateTime::Weekday() const
{
    int64_t year = Year();
    int64_t month = Month();
    // Zeller's congruence counts January and February as months 13 and 14 of the previous year.
    if (month < 3)
    {
        month += 12;
        year -= 1;
    }
    int64_t yearOfCentury = FloorMod(year, 100);
    int64_t century = FloorDiv(year, 100);
    int64_t h = m_tm.tm_mday + FloorDiv(13 * (month + 1), 5) + yearOfCentury + yearOfCentury / 4 +
                FloorDiv(century, 4) + 5 * century;
    // h mod 7 is 0 for Saturday; adding 5 moves Monday to 0, so Saturday becomes 5 and Sunday 6.
    return FloorMod(FloorMod(h, 7) + 5, 7);
}

const char* DateTime::WeekdayName() const
{
    static const char* const names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag", "Sonntag"};
    // Weekday is always 0 to 6, so the index stays inside the table.
    return names[Weekday()];
}

const char* DateTime::MonthName() const
{
    static const char* const names[] = {"Januar", "Februar", "M\xE4rz",     "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    int month = Month();
    // A month outside 1 to 12, possible on an unnormalised record, gives "unbekannt".
    return month >= 1 && month <= 12 ? names[month - 1] : "unbekannt";
}

std::string DateTime::Format(const std::string& pattern) const
{
    // Placeholders are case-sensitive: <MM> is the month, <mm> the minute; <YY> is the year modulo
    // 100 taken with FloorMod, so it is never negative.
    std::string text = ReplaceAll(pattern, "<DD>", Padded(Day(), "%01:2%"));
    text = ReplaceAll(text, "<MM>", Padded(Month(), "%01:2%"));
    text = ReplaceAll(text, "<YYYY>", Padded(Year(), "%01:4%"));
    text = ReplaceAll(text, "<YY>", Padded(FloorMod(Year(), 100), "%01:2%"));
    text = ReplaceAll(text, "<HH>", Padded(Hour(), "%01:2%"));
    text = ReplaceAll(text, "<mm>", Padded(Minute(), "%01:2%"));
    return ReplaceAll(text, "<ss>", Padded(Second(), "%01:2%"));
}

int64_t DateTime::SearchUtcTime() const
{
    tm target = m_tm;
    // The seconds are set aside and added to the match, so a field of 60 or more still yields the
    // minute's start plus that many seconds.
    int64_t setAside = target.tm_sec;
    target.tm_sec = 0;
    int64_t t = 0;
    // Steps halve from 2^34 down to 1 second around time 0, reaching about 2^35 seconds, roughly
    // 1,088 years, either way; a probe earlier than the target moves t forward, a later one back.
    int exponent = 35;
    for (;;)
    {
        __time64_t probe = t;
        tm found{};
        if (_gmtime64_s(&found, &probe) != 0)
            return -1;
        int comparison = CompareFields(found, target);
        if (comparison == 0)
            return t + setAside;
        if (exponent == -1)
            return -1;
        --exponent;
        // After the 1-second step one last step back by a second is tried before the search gives
        // up with -1.
        if (exponent == -1)
            t -= 1;
        else if (comparison < 0)
            t += int64_t(1) << exponent;
        else
            t -= int64_t(1) << exponent;
    }
}

std::string DateTime::ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement)
{
    return ::ReplaceAll(text, search, replacement);
}

bool DateTime::AllDigits(const std::string& text, size_t start, int count)
{
    if (start >= text.size())
        return false;
    // A negative count checks to the end; e.g. start 20 and count 6 on a 26-character text checks
    // positions 20 to 25. A start at or past the end fails even for count 0.
    size_t length = count < 0 ? text.size() - start : static_cast<size_t>(count);
    if (start + length > text.size())
        return false;
    for (size_t i = start; i < start + length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

DateTime DateTime::FirstWeekOfYear(int year)
{
    // 4 January always lies in ISO week 1; moving back by its Weekday (Monday = 0) gives the
    // Monday that starts that week, e.g. 3 days when it is a Thursday.
    DateTime fourth(4, 1, year, 0, 0, 0, 0, false);
    fourth.AddDays(-fourth.Weekday());
    return fourth;
}
