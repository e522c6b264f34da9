/*
 * Saves and loads the key bindings and both volumes as one BindingsChunk holding a u32 count, then
 * count pairs of u32 action and key, then the effects and music volumes. LoadSettings resets the
 * settings first and checks every field before it stores any of them, so a rejected chunk leaves
 * the reset values in place.
 */
#include "App/Framework.h"

#include "App/VInput.h"
#include "Data/DataChunk.h"
#include "Util/DebugLog.h"

namespace QZ::Gamebase
{
namespace
{
// The fixed part of the bindings chunk: the count and the two volumes.
constexpr uint32_t BindingsFixedSize = 12;
// One binding is an action word and a key word, 4 bytes each.
constexpr uint32_t BindingSize = 8;

bool IsVolume(uint32_t value)
{
    return value <= 100;
}

bool IsNonNegative(uint32_t value)
{
    // Values from 0x80000000 up read as negative and are refused, because the bindings hold int32
    // values.
    return static_cast<int32_t>(value) >= 0;
}
}

bool Framework::SaveSettings(IIOStream& stream)
{
    DataChunk chunk(BindingsChunk);
    // Three fixed words plus two per binding, 4 bytes each: 5 bindings reserve 4 * 13 = 52 bytes.
    chunk.data.Reserve(static_cast<uint32_t>(4 * (3 + 2 * m_keyBindings.size())));
    chunk.data.AppendU32(static_cast<uint32_t>(m_keyBindings.size()));
    for (const auto& [action, key] : m_keyBindings)
    {
        chunk.data.AppendU32(static_cast<uint32_t>(action));
        chunk.data.AppendU32(static_cast<uint32_t>(key));
    }
    chunk.data.AppendU32(static_cast<uint32_t>(m_effectsVolume));
    chunk.data.AppendU32(static_cast<uint32_t>(m_musicVolume));

    ByteBuffer bytes;
    chunk.ToByteBuffer(bytes);
    if (stream.WriteBlock(bytes.Data(), bytes.Size()) != bytes.Size())
    {
        DebugLogError("Framework::SaveSettings Failed to write the settings");
        return false;
    }
    return true;
}

bool Framework::LoadSettings(IIOStream& stream)
{
    ResetSettings();
    DataChunk chunk;
    if (!chunk.Read(stream) || stream.IsFailed() || chunk.Type() != BindingsChunk)
        return false;
    const uint32_t size = chunk.data.Size();
    if (size < BindingsFixedSize)
        return false;

    MemoryStream payload = chunk.OpenStream();
    const uint32_t count = payload.ReadU32();
    // Dividing avoids overflow in count * 8: a 52-byte chunk allows (52 - 12) / 8 = 5 bindings, so
    // any larger count is refused before reading.
    if (count > (size - BindingsFixedSize) / BindingSize)
        return false;

    // Without an input module, keys are not range-checked.
    const uint32_t keyCount = m_input ? m_input->GetVKeyCount() : 0;
    KeyBindings bindings;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t action = payload.ReadU32();
        uint32_t key = payload.ReadU32();
        if (!IsNonNegative(action) || !IsNonNegative(key) || (m_input && key >= keyCount))
            return false;
        // A repeated action keeps the last key read for it.
        bindings[static_cast<int32_t>(action)] = static_cast<int32_t>(key);
    }
    uint32_t effects = payload.ReadU32();
    uint32_t music = payload.ReadU32();
    if (!IsVolume(effects) || !IsVolume(music))
        return false;

    // Reached only when every field has passed its check.
    m_keyBindings = std::move(bindings);
    m_effectsVolume = static_cast<int32_t>(effects);
    m_musicVolume = static_cast<int32_t>(music);
    return true;
}
}
