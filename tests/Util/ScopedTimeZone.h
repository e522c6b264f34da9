#pragma once
#include <cstdlib>
#include <string>
#include <time.h>

// Sets the runtime library's time zone (the TZ variable, read by _tzset) for
// the lifetime of the object and restores the previous setting. Wine's runtime
// applies the offset of such a zone but no daylight-saving rules, so the tests
// use a zone without daylight saving whose offset differs from UTC.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_old = old ? old : "";
        _putenv_s("TZ", zone);
        _tzset();
    }
    ~ScopedTimeZone()
    {
        _putenv_s("TZ", m_old.c_str());
        _tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_old;
};
