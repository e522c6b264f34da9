/*
 * Saves and loads the bindings from actions to virtual keys as a count followed by one record per
 * binding: the action, the name of the key's device and the key's index among that device's
 * digital controls. Storing the device name and index instead of the virtual key lets a binding
 * find its key again when devices are enumerated in another order.
 */
#include "App/Input/VBasicInput.h"

#include "Data/IIOStream.h"

#include <algorithm>

namespace
{
// Action, name length and index: the smallest record.
const uint64_t SmallestRecord = 12;

// Points at a device name inside m_devices, which stays unchanged while the save runs.
struct BindingRecord
{
    int32_t action;
    const std::string* device;
    int32_t indexInDevice;
};
}

bool VBasicInput::SaveBindings(IIOStream& stream)
{
    if (!stream.IsGood())
        return false;
    std::vector<BindingRecord> records;
    for (const auto& [action, virtualKey] : m_bindings)
    {
        // Bindings whose key, control or device cannot be resolved are dropped, and the count
        // written is that of the records kept.
        if (virtualKey < 0 || static_cast<size_t>(virtualKey) >= m_keys.size())
            continue;
        const VirtualKey& key = m_keys[virtualKey];
        if (key.controlIndex >= m_digital.size())
            continue;
        int32_t device = m_digital[key.controlIndex].device;
        if (device < 0 || static_cast<size_t>(device) >= m_devices.size())
            continue;
        records.push_back({action, &m_devices[device].name, key.indexInDevice});
    }
    stream.WriteU32(static_cast<uint32_t>(records.size()));
    for (const BindingRecord& record : records)
    {
        stream.WriteI32(record.action);
        stream.WriteString(*record.device);
        stream.WriteI32(record.indexInDevice);
    }
    return true;
}

// Stops at the first read that fails; the count cannot exceed what the
// bytes left can hold.
bool VBasicInput::LoadBindings(IIOStream& stream)
{
    // Bindings are cleared first, so a failed load leaves none from before.
    m_bindings.clear();
    if (!stream.IsGood())
        return false;
    uint32_t count = stream.ReadU32();
    if (stream.IsFailed())
        return false;
    uint64_t fitting = stream.BytesLeft() / SmallestRecord;
    // Example: 100 bytes left hold at most 8 records, so a count of 10 reads 8 records and returns
    // false.
    bool allBound = count <= fitting;
    uint64_t records = std::min<uint64_t>(count, fitting);
    for (uint64_t i = 0; i < records; ++i)
    {
        int32_t action = stream.ReadI32();
        if (stream.IsFailed())
            return false;
        std::string name;
        stream.ReadString(name);
        if (stream.IsFailed())
            return false;
        uint32_t index = stream.ReadU32();
        if (stream.IsFailed())
            return false;
        // The first device with this name and enough digital controls wins.
        auto device = std::find_if(m_devices.begin(), m_devices.end(), [&](const InputDevice& candidate) {
            return candidate.name == name && candidate.digital.size() > index;
        });
        if (device == m_devices.end() || device->digital[index].firstVirtualKey < 0)
        {
            allBound = false;
            continue;
        }
        m_bindings[action] = device->digital[index].firstVirtualKey;
    }
    // The result is true only when every counted record found a key; matched records stay bound
    // either way.
    return allBound;
}
