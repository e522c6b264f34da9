/*
 * Holds settings kept in memory: key bindings as an action-to-key map, the two volumes, and
 * cycling through the GUI text table's languages. While the object lives, OnRegistryChanged is on
 * the registry's listener list, so writes of the volume and language keys reach the sound and
 * music services and the database.
 */
#include "App/Framework.h"

#include "App/VMusic.h"
#include "App/VSound.h"
#include "Data/Table.h"

#include <algorithm>

namespace QZ::Gamebase
{
namespace
{
int32_t ClampVolume(int32_t value)
{
    // Registry values are pinned to 0..100: 150 gives 100, and -5 gives 0.
    return std::clamp(value, 0, 100);
}
}

Framework::Framework()
{
    LocalRegistry::Listener listener;
    listener.Bind<&Framework::OnRegistryChanged>(this);
    LocalRegistry::AddListener(listener);
}

Framework::~Framework()
{
    LocalRegistry::Listener listener;
    listener.Bind<&Framework::OnRegistryChanged>(this);
    LocalRegistry::RemoveListener(listener);
}

int32_t Framework::GetKeyBinding(int32_t action) const
{
    auto it = m_keyBindings.find(action);
    return it == m_keyBindings.end() ? 0 : it->second;
}

void Framework::SetKeyBinding(int32_t action, int32_t key)
{
    m_keyBindings[action] = key;
}

void Framework::RemoveKeyBinding(int32_t action)
{
    m_keyBindings.erase(action);
}

void Framework::ResetSettings()
{
    m_keyBindings.clear();
    m_musicVolume = 80;
    m_effectsVolume = 100;
}

void Framework::OnRegistryChanged(int, const std::string& key)
{
    if (key == "FX.Volume")
    {
        m_effectsVolume = ClampVolume(GetInt(key));
        // The clamped volume is kept even while no sound service is held.
        if (m_sound)
            m_sound->SetVolume(m_effectsVolume, 1);
    }
    else if (key == "Music.Volume")
    {
        m_musicVolume = ClampVolume(GetInt(key));
        if (m_music)
            m_music->SetVolume(m_musicVolume);
    }
    else if (key == "GUI.Language")
    {
        m_database.SetCurrentLanguage(GetInt(key));
    }
}

void Framework::SendFrameEvent(int32_t type)
{
    SendEvent(tVFrameEvent(type));
}

int32_t Framework::DefaultLanguage() const
{
    // PRIMARYLANGID keeps the language part of the Windows id and drops the sublanguage.
    return PRIMARYLANGID(GetUserDefaultLangID());
}

std::vector<int32_t> Framework::Languages() const
{
    std::vector<int32_t> ids;
    if (!m_guiTextTable)
        return ids;
    for (uint32_t i = 0; i < m_guiTextTable->ColumnCount(); ++i)
        ids.push_back(m_guiTextTable->ColumnId(i));
    // Sorted so that Next and Previous step in id order, whatever the column order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool Framework::HasLanguage(int32_t id) const
{
    return m_guiTextTable && m_guiTextTable->HasColumn(id);
}

int32_t Framework::NextLanguage(int32_t id) const
{
    std::vector<int32_t> ids = Languages();
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
        return id;
    ++it;
    // Wraps around: with ids 7, 9 and 12, the next after 12 is 7 and the previous before 7 is 12.
    return it == ids.end() ? ids.front() : *it;
}

int32_t Framework::PreviousLanguage(int32_t id) const
{
    std::vector<int32_t> ids = Languages();
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
        return id;
    return it == ids.begin() ? ids.back() : *(it - 1);
}
}
