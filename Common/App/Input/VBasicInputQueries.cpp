/*
 * Answers the queries of the input interface from the state that SetVKeyState and the message
 * handlers write: virtual key flags, key code lookups, actions, key handlers, mouse state, control
 * and device listings and the binding map. Key codes map to virtual keys through m_layoutKeys
 * first, which may hold several entries per code, and then through m_directKeys. Key and action
 * queries answer false or 0 until the service is initialised. The listings and the binding calls
 * work regardless.
 */
#include "App/Input/VBasicInput.h"

#include "App/Input/WindowsKeyTable.h"
#include "Util/DebugLog.h"

// The first parameter is not used, and -1 leaves the threshold or the dead zone as it was.
bool VBasicInput::SetAxisParameters(int32_t, int32_t threshold, int32_t deadZone)
{
    if (!m_initialized)
        return false;
    if (threshold != -1)
        m_threshold = threshold;
    if (deadZone != -1)
        m_deadZone = deadZone;
    return true;
}

void VBasicInput::AddAction(const char* name, int32_t virtualKey, int32_t trigger)
{
    // Names may repeat: each call adds another entry under the name.
    m_actions.emplace(name, InputAction{trigger, virtualKey, name});
}

void VBasicInput::RemoveAction(const char* name)
{
    // Removes every entry with this name.
    m_actions.erase(name);
}

bool VBasicInput::ActionTriggers(const InputAction& action, bool peek, bool consume)
{
    if (action.virtualKey < 0 || static_cast<size_t>(action.virtualKey) >= m_keys.size())
        return false;
    const VirtualKey& key = m_keys[action.virtualKey];
    switch (action.trigger)
    {
    case Vantor::TriggerHeld:
        return key.held;
    case Vantor::TriggerReleased:
        return !key.held;
    case Vantor::TriggerPressed:
        // Consuming clears the key's release flag, so the same press answers true only once; a
        // peek only reads it.
        if (consume && !peek)
            return ReleasedVKeyPressed(static_cast<uint32_t>(action.virtualKey));
        return key.held && key.releaseFlag;
    default:
        return false;
    }
}

bool VBasicInput::IsActionActive(const char* name, bool peek)
{
    if (!m_initialized)
        return false;
    // The search stops at the first entry that triggers, so only that entry consumes its press.
    auto [first, last] = m_actions.equal_range(name);
    for (auto it = first; it != last; ++it)
    {
        if (ActionTriggers(it->second, peek, true))
            return true;
    }
    return false;
}

bool VBasicInput::GetActiveActionName(int32_t virtualKey, const char*& name)
{
    if (!m_initialized)
        return false;
    // Entries are scanned in name order, and the first active one on the key wins. Peeking without
    // consuming leaves the flags as they are.
    for (const auto& [actionName, action] : m_actions)
    {
        if (action.virtualKey == virtualKey && ActionTriggers(action, true, false))
        {
            name = action.name.c_str();
            return true;
        }
    }
    return false;
}

bool VBasicInput::AddKeyHandler(const Vantor::KeyHandler& handler)
{
    // Each virtual key and trigger holds one handler, and a new one replaces the old.
    m_keyHandlers[{handler.virtualKey, handler.trigger}] = handler.handler;
    return true;
}

bool VBasicInput::RemoveKeyHandler(const Delegate<void()>& handler)
{
    // Only the first entry with an equal delegate is removed; the result is true whether or not
    // one was found.
    for (auto it = m_keyHandlers.begin(); it != m_keyHandlers.end(); ++it)
    {
        if (it->second == handler)
        {
            m_keyHandlers.erase(it);
            break;
        }
    }
    return true;
}

int32_t VBasicInput::GetFirstPressedVKey()
{
    if (!m_initialized)
        return 0;
    // The scan starts at 1 because 0 means no key, so the lowest held virtual key wins.
    for (size_t v = 1; v < m_keys.size(); ++v)
    {
        if (m_keys[v].held)
            return static_cast<int32_t>(v);
    }
    return 0;
}

int32_t VBasicInput::KeyCodeFromVirtualKey(uint32_t windowsKey)
{
    return KeyCodeOfWindowsKey(windowsKey);
}

template <typename Test>
bool VBasicInput::KeyCodeTest(int32_t keyCode, Test test)
{
    // Key codes at or above 293 answer false without a lookup.
    if (!m_initialized || keyCode >= KeyCodeLimit)
        return false;
    // Every layout key of the code is tried before the direct one. The first passing test ends the
    // search, so a consuming test clears at most one flag.
    auto [first, last] = m_layoutKeys.equal_range(keyCode);
    for (auto it = first; it != last; ++it)
    {
        if (test(static_cast<uint32_t>(it->second)))
            return true;
    }
    auto direct = m_directKeys.find(keyCode);
    return direct != m_directKeys.end() && test(static_cast<uint32_t>(direct->second));
}

bool VBasicInput::KeyPressed(int32_t keyCode)
{
    return KeyCodeTest(keyCode, [this](uint32_t v) { return VKeyPressed(v); });
}

bool VBasicInput::KeyReleased(int32_t keyCode)
{
    return KeyCodeTest(keyCode, [this](uint32_t v) { return VKeyReleased(v); });
}

bool VBasicInput::ReleasedKeyPressed(int32_t keyCode)
{
    return KeyCodeTest(keyCode, [this](uint32_t v) { return ReleasedVKeyPressed(v); });
}

int32_t VBasicInput::VirtualKeyOf(int32_t keyCode) const
{
    // A layout entry is preferred; the result is 0 when neither map has the code.
    auto layout = m_layoutKeys.find(keyCode);
    if (layout != m_layoutKeys.end())
        return layout->second;
    auto direct = m_directKeys.find(keyCode);
    return direct != m_directKeys.end() ? direct->second : 0;
}

int32_t VBasicInput::MapKeyToVKey(int32_t keyCode)
{
    if (!m_initialized)
    {
        DebugLog("VBasicInput::MapKeyToVKey not initialized");
        return 0;
    }
    if (keyCode >= KeyCodeLimit)
    {
        DebugLog("VBasicInput::MapKeyToVKey out of bounds");
        return 0;
    }
    int32_t virtualKey = VirtualKeyOf(keyCode);
    if (virtualKey == 0)
        DebugLog("VBasicInput::MapKeyToVKey no mapping found");
    return virtualKey;
}

bool VBasicInput::VKeyPressed(uint32_t virtualKey)
{
    if (!m_initialized)
        return false;
    if (virtualKey >= m_keys.size())
    {
        DebugLogWarning("CDXInput::VKeyPressed VKey Index out of bounds %u >= %zu!", virtualKey, m_keys.size());
        return false;
    }
    return m_keys[virtualKey].held;
}

bool VBasicInput::ReleasedVKeyPressed(uint32_t virtualKey)
{
    if (!m_initialized)
        return false;
    if (virtualKey >= m_keys.size())
    {
        DebugLogWarning("CDXInput::ReleasedVKeyPressed VKey Index out of bounds %u >= %zu!", virtualKey,
                        m_keys.size());
        return false;
    }
    VirtualKey& key = m_keys[virtualKey];
    // True once per press after a release: the flag is cleared here and set again only when the
    // key goes up or DropHeldKeys runs.
    if (!key.held || !key.releaseFlag)
        return false;
    key.releaseFlag = 0;
    return true;
}

bool VBasicInput::VKeyReleased(uint32_t virtualKey)
{
    if (!m_initialized)
        return false;
    if (virtualKey >= m_keys.size())
    {
        DebugLogWarning("CDXInput::VKeyReleased VKey Index out of bounds %u >= %zu!", virtualKey, m_keys.size());
        return false;
    }
    return m_keys[virtualKey].releaseFlag;
}

bool VBasicInput::VKeySetReleaseFlag(uint32_t virtualKey)
{
    if (!m_initialized)
        return false;
    if (virtualKey >= m_keys.size())
    {
        DebugLogWarning("CDXInput::VKeySetReleaseFlag VKey Index out of bounds %u >= %zu!", virtualKey,
                        m_keys.size());
        return false;
    }
    VirtualKey& key = m_keys[virtualKey];
    // Clears the flag of a held key only, so ReleasedVKeyPressed reports false until the key goes
    // up again. The result is true for any key in range.
    if (key.held)
        key.releaseFlag = 0;
    return true;
}

bool VBasicInput::VKeyRepeated(uint32_t virtualKey)
{
    // pressPulse is set by a press or a due repeat and cleared by BeginUpdate, so this is true
    // only in the update that produced it.
    return m_initialized && virtualKey < m_keys.size() && m_keys[virtualKey].pressPulse;
}

void VBasicInput::ReleaseMouseButtons()
{
    // Works on virtual keys 216 to 218 directly, without the key maps. It only clears held: no
    // release flag, handler or event.
    if (m_keys.size() < 219)
        return;
    for (size_t v = 216; v <= 218; ++v)
        m_keys[v].held = 0;
}

bool VBasicInput::ShiftPressed()
{
    // Each modifier has two key codes, and either one counts.
    return KeyPressed(42) || KeyPressed(54);
}

bool VBasicInput::CtrlPressed()
{
    return KeyPressed(29) || KeyPressed(157);
}

bool VBasicInput::AltPressed()
{
    return KeyPressed(56) || KeyPressed(184);
}

int32_t VBasicInput::GetMouseX()
{
    // The position is in render-area coordinates, and 0 until initialised.
    return m_initialized ? m_mouse.x : 0;
}

int32_t VBasicInput::GetMouseY()
{
    return m_initialized ? m_mouse.y : 0;
}

Point VBasicInput::GetMousePos()
{
    return m_initialized ? m_mouse : Point();
}

int32_t VBasicInput::GetMouseButtons()
{
    // Key code 216 gives bit 1, 217 gives 2 and 218 gives 4; these are the keys that the mouse
    // messages set from MK_LBUTTON, MK_RBUTTON and MK_MBUTTON.
    return (KeyPressed(216) ? 1 : 0) | (KeyPressed(217) ? 2 : 0) | (KeyPressed(218) ? 4 : 0);
}

const char* VBasicInput::GetVKeyName(uint32_t virtualKey)
{
    return virtualKey < m_keys.size() ? m_keys[virtualKey].name.c_str() : "";
}

const char* VBasicInput::GetAnalogControlName(uint32_t index)
{
    // Out-of-range indexes give fixed fallbacks: "Invalid Index" for analog names, "" for other
    // names, and 0 or -1 for numbers.
    return index < m_analog.size() ? m_analog[index].name.c_str() : "Invalid Index";
}

int32_t VBasicInput::GetAnalogControlType(uint32_t index)
{
    return index < m_analog.size() ? m_analog[index].type : 0;
}

int32_t VBasicInput::GetAnalogControlDevice(uint32_t index)
{
    return index < m_analog.size() ? m_analog[index].device : -1;
}

int32_t VBasicInput::GetAnalogControlValue(uint32_t index)
{
    return index < m_analog.size() ? m_analog[index].value : 0;
}

int32_t VBasicInput::GetAnalogControlMin(uint32_t index)
{
    return index < m_analog.size() ? m_analog[index].minimum : 0;
}

int32_t VBasicInput::GetAnalogControlMax(uint32_t index)
{
    return index < m_analog.size() ? m_analog[index].maximum : 0;
}

uint32_t VBasicInput::GetAnalogControlCount()
{
    return static_cast<uint32_t>(m_analog.size());
}

const char* VBasicInput::GetControlName(uint32_t index)
{
    return index < m_digital.size() ? m_digital[index].name.c_str() : "";
}

int32_t VBasicInput::GetControlType(uint32_t index)
{
    return index < m_digital.size() ? m_digital[index].type : 0;
}

int32_t VBasicInput::GetVKeyDevice(uint32_t virtualKey)
{
    // A key with no valid control answers device 0.
    if (virtualKey >= m_keys.size() || m_keys[virtualKey].controlIndex >= m_digital.size())
        return 0;
    return m_digital[m_keys[virtualKey].controlIndex].device;
}

uint32_t VBasicInput::GetVKeyCount()
{
    return static_cast<uint32_t>(m_keys.size());
}

const char* VBasicInput::GetDeviceName(uint32_t device)
{
    return device < m_devices.size() ? m_devices[device].name.c_str() : "";
}

void VBasicInput::SetBinding(int32_t action, int32_t virtualKey)
{
    m_bindings[action] = virtualKey;
}

bool VBasicInput::RemoveBinding(int32_t action)
{
    return m_bindings.erase(action) != 0;
}

void VBasicInput::ClearBindings()
{
    m_bindings.clear();
}

int32_t VBasicInput::GetBinding(int32_t action)
{
    auto found = m_bindings.find(action);
    // Returns 0 when the action has no binding.
    return found != m_bindings.end() ? found->second : 0;
}
