#pragma once
#include "Data/IService.h"

namespace QZ
{
// Named log channels, each with a switch for the debug viewer and one for
// "log.txt" in the program folder. The service is registered as "Logger".
class IDebugService : public IService
{
public:
    // The format of the formatting Log. A type of its own, so that a call with
    // a channel and a text alone takes the text form and never formats it.
    struct Format
    {
        Format(const char* text) : text(text) {}
        const char* text;
    };

    // Creates a missing channel with its file switch off.
    virtual void SetViewerOutput(const char* channel, bool on) = 0;
    // Creates a missing channel with its viewer switch on.
    virtual void SetFileOutput(const char* channel, bool on) = 0;
    // False for a channel never switched.
    virtual bool IsViewerOutput(const char* channel) const = 0;
    virtual bool IsFileOutput(const char* channel) const = 0;
    // One line, sent as it stands: the text is never a format.
    virtual void Log(const char* channel, const char* text) = 0;
    // Formats printf-style, only when the channel's viewer switch is on.
    virtual void Log(const char* channel, Format format, ...) = 0;
};
}
