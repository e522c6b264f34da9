/*
 * Keeps a viewer switch and a file switch per channel name and sends each logged text to the debug
 * log, to the log file or both, as the switches of its channel say.
 */
#include "Data/DebugService.h"

#include "Data/FileStream.h"
#include "Util/AppPath.h"
#include "Util/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace
{
const int AppendMode = 4;
char g_formatBuffer[5000];
}

void DebugService::SetViewerOutput(const char* channel, bool on)
{
    // operator[] makes a missing channel with viewer on and file off before this switch is set.
    m_channels[Name(channel)].viewer = on;
}

void DebugService::SetFileOutput(const char* channel, bool on)
{
    m_channels[Name(channel)].file = on;
}

const DebugService::Channel* DebugService::Find(const char* channel) const
{
    // The transparent comparator finds the entry by string_view without building a Name; unknown
    // channels read as both switches off.
    auto found = m_channels.find(std::string_view(channel));
    return found == m_channels.end() ? nullptr : &found->second;
}

bool DebugService::IsViewerOutput(const char* channel) const
{
    const Channel* entry = Find(channel);
    return entry && entry->viewer;
}

bool DebugService::IsFileOutput(const char* channel) const
{
    const Channel* entry = Find(channel);
    return entry && entry->file;
}

void DebugService::Log(const char* channel, const char* text)
{
    if (IsViewerOutput(channel))
        DebugLog("%s", text);
    if (!IsFileOutput(channel))
        return;
    QZ::IO::FileStream file(AppPath("log.txt"), AppendMode);
    if (!file.IsGood())
        return;
    file.WriteLine(text);
    file.Close();
}

void DebugService::Log(const char* channel, Format format, ...)
{
    if (!IsViewerOutput(channel))
        return;
    va_list args;
    va_start(args, format);
    // Longer output is cut to the buffer less its terminator; an encoding error leaves empty text.
    if (vsnprintf(g_formatBuffer, sizeof g_formatBuffer, format.text, args) < 0)
        g_formatBuffer[0] = '\0';
    va_end(args);
    Log(channel, g_formatBuffer);
}
