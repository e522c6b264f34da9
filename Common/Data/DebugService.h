#pragma once
#include "Data/IDebugService.h"
#include "Data/ServiceImpl.h"
#include "Util/GlobalAllocator.h"

#include <functional>
#include <map>
#include <string>

// The log channels of the program. Channels come into being when one of their
// switches is first set and stay until the service goes. Main thread only.
class DebugService : public QZ::Service::ServiceImpl<QZ::IDebugService>
{
public:
    void SetViewerOutput(const char* channel, bool on) override;
    void SetFileOutput(const char* channel, bool on) override;
    bool IsViewerOutput(const char* channel) const override;
    bool IsFileOutput(const char* channel) const override;
    // To the viewer when its switch is on, then appended with CR LF to
    // "log.txt" when the file switch is on.
    void Log(const char* channel, const char* text) override;
    // Formats into at most 4999 characters and logs the result as text.
    void Log(const char* channel, Format format, ...) override;

private:
    struct Channel
    {
        bool viewer = true;
        bool file = false;
    };
    using Name = std::basic_string<char, std::char_traits<char>, GlobalAllocator<char>>;
    using ChannelMap = std::map<Name, Channel, std::less<>, GlobalAllocator<std::pair<const Name, Channel>>>;

    const Channel* Find(const char* channel) const;

    ChannelMap m_channels;
};
