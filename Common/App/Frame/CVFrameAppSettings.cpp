/*
 * Stores a DisplayChunk holding the full-screen flag after the base settings and reads it back in
 * the same order.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/VRenderer.h"
#include "Data/DataChunk.h"
#include "Util/DebugLog.h"

bool CVFrameApp::SaveSettings(IIOStream& stream)
{
    if (!Framework::SaveSettings(stream))
        return false;
    DataChunk chunk(DisplayChunk);
    // Full screen is written as 1 and windowed as 0, as a 32-bit value.
    chunk.data.AppendU32(m_fullScreen ? 1 : 0);
    ByteBuffer bytes;
    chunk.ToByteBuffer(bytes);
    if (stream.WriteBlock(bytes.Data(), bytes.Size()) != bytes.Size())
    {
        DebugLogError("CVFrameApp::SaveSettings Failed to write the settings");
        return false;
    }
    return true;
}

bool CVFrameApp::LoadSettings(IIOStream& stream)
{
    if (!Framework::LoadSettings(stream))
        return false;
    DataChunk chunk;
    // The chunk must directly follow the base settings, be a display chunk and hold at least 4
    // bytes.
    if (!chunk.Read(stream) || chunk.Type() != DisplayChunk || chunk.data.Size() < 4)
        return false;
    const bool fullScreen = chunk.data.U32At(0) != 0;
    // Loading only switches into full screen and never out of it, but m_fullScreen still records
    // the saved flag.
    if (fullScreen && m_renderer && !m_renderer->IsFullScreen())
        ToggleFullscreen();
    m_fullScreen = fullScreen;
    return true;
}
