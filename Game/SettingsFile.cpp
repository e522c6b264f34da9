/*
 * Reads and writes the frame's settings through a file stream. A write first goes to a temporary
 * file, and that file replaces the real one only after a full save and flush.
 */
#include "SettingsFile.h"

#include "App/Frame/CVFrameApp.h"
#include "Data/FileStream.h"
#include "Util/DebugLog.h"

#include <windows.h>

bool ReadSettingsFile(CVFrameApp& frame, const std::string& path)
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    if (!stream.IsGood())
    {
        // A file that cannot be opened still resets the frame's settings before false is returned.
        frame.ResetSettings();
        return false;
    }
    const bool loaded = frame.LoadSettings(stream);
    stream.Close();
    return loaded;
}

bool WriteSettingsFile(CVFrameApp& frame, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        QZ::IO::FileStream stream(temporary.c_str(), 2);
        // Short-circuit evaluation: saving is skipped if the stream failed, and flushing is
        // skipped if saving failed.
        written = stream.IsGood() && frame.SaveSettings(stream) && stream.Flush();
        stream.Close();
    }
    if (written && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DebugLogError("Settings not written to %s (%lu)", path.c_str(), GetLastError());
    DeleteFileA(temporary.c_str());
    return false;
}
