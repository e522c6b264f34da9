#pragma once
#include "App/RenderFrame.h"
#include "App/tVFrameEvent.h"
#include "Data/AnimationData.h"
#include "Data/Database.h"
#include "Data/EventProducer.h"
#include "Data/LocalRegistry.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class IIOStream;
namespace QZ::Database
{
class Table;
}
class VMusic;
class VSound;
namespace Vantor
{
class VInput;
}

namespace QZ::Gamebase
{
// The engine base of the application frame: the plug-in modules, the
// settings file, key bindings, volumes, the text database, the animation
// list and the data assets. It is the application's registry and the
// producer of its frame events.
class Framework : public EventProducer<tVFrameEvent>, public LocalRegistry
{
public:
    using KeyBindings = std::map<int32_t, int32_t>;

    // Chunk types of the settings file.
    static constexpr uint16_t BindingsChunk = 0xF100;
    static constexpr uint16_t DisplayChunk = 0xF101;

    Framework();
    ~Framework() override;
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // Writes the bindings and volumes chunk; false, logged, when the stream
    // takes less than all of it.
    virtual bool SaveSettings(IIOStream& stream);
    // Resets, then reads the bindings and volumes chunk. The chunk is checked
    // whole before anything is applied: damage gives false and the reset
    // state.
    virtual bool LoadSettings(IIOStream& stream);
    // Unloads the renderer held, then loads the module; true when one is held.
    virtual bool LoadRenderer(const char* path) = 0;
    // Releases and unloads sound, music and input.
    virtual void UnloadPlugins();

    // 0 for an unbound action.
    int32_t GetKeyBinding(int32_t action) const;
    // Replaces an earlier binding of the action; other actions may hold the
    // same key.
    void SetKeyBinding(int32_t action, int32_t key);
    void RemoveKeyBinding(int32_t action);
    const KeyBindings& GetKeyBindings() const { return m_keyBindings; }
    // No bindings, music 80, effects 100.
    void ResetSettings();
    int32_t GetEffectsVolume() const { return m_effectsVolume; }
    int32_t GetMusicVolume() const { return m_musicVolume; }

    // The primary language of the user's default language.
    int32_t DefaultLanguage() const;
    // The languages of the GUI text table, in ascending order; a language
    // not in the table (or no table) gives the id itself.
    bool HasLanguage(int32_t id) const;
    int32_t NextLanguage(int32_t id) const;
    int32_t PreviousLanguage(int32_t id) const;

    // The loaders unload what they hold first. A relative path is taken in
    // the program folder; null only unloads. Sound and music fall back to
    // the do-nothing services; input stays empty.
    VSound* LoadSound(const char* path);
    VMusic* LoadMusic(const char* path);
    Vantor::VInput* LoadInput(const char* path);
    // Never null: the do-nothing service while no module is held.
    VSound* GetSound() const;
    VMusic* GetMusic() const;
    // Null without an input module.
    Vantor::VInput* GetInput() const { return m_input; }

    // Registers the asset loader as "AssetLoader" and builds the data assets
    // of the project and the text database.
    bool CreateAssets();
    // Deletes the data assets and releases the loader's entries.
    void ReleaseAssets();
    // The parameter tables ("ParameterTable") and value tables ("ValueTable")
    // of the project; "" or 0 for what is missing, with an error line for a
    // missing loader or table.
    std::string ParameterList(const std::string& list, const std::string& key) const;
    std::string ParameterListKey(const std::string& list, int32_t index) const;
    uint32_t ParameterListCount(const std::string& list) const;
    std::string ValueList(const std::string& table, int32_t index) const;
    uint32_t ValueListNumber(const std::string& table, int32_t index) const;
    uint32_t ValueTableCount(const std::string& table) const;

    QZ::RenderFrame& GetWindowFrame() { return m_windowFrame; }
    QZ::Database::Database& GetDatabase() { return m_database; }
    std::vector<AnimationData>& GetAnimations() { return m_animations; }
    const std::vector<AnimationData>& GetAnimations() const { return m_animations; }
    QZ::Database::Table* GetGUITextTable() const { return m_guiTextTable; }
    void SetGUITextTable(QZ::Database::Table* table) { m_guiTextTable = table; }
    const std::string& GetProjectName() const { return m_projectName; }

    // Reads the process's command line, at most its first 267 characters,
    // and splits it into items; the program path comes first.
    void SplitCommandLine();
    const std::string& CommandLineText() const { return m_commandLine; }
    const std::vector<std::string>& CommandLineItems() const { return m_commandLineItems; }
    // True when some item is "-" or "/" followed by exactly the name.
    bool HasSwitch(std::string_view name) const;
    // Loads sound, music and input as "vantor.cfg" in the program folder
    // names them, keeping the names; a missing element, or a name that is
    // not a plain file name, leaves that module as it is.
    void ReadConfig();
    const std::string& ConfiguredSoundModule() const { return m_soundModuleName; }
    const std::string& ConfiguredMusicModule() const { return m_musicModuleName; }
    const std::string& ConfiguredInputModule() const { return m_inputModuleName; }

    // Keeps the project file name and the application folder name (such as
    // "QZ Games\Tallowmere"), creates that folder under the user's
    // application-data folder and loads the project from the program
    // folder into the asset loader. False when either fails.
    bool SetProject(const char* projectFile, const char* appFolder);
    bool SetProject(const char* projectFile, const std::wstring& appFolder);
    // The process-wide application folder name, empty until set.
    static std::wstring& AppFolder();
    // A file in the application folder under the application-data folder of
    // the current user or of all users.
    static std::string UserDataPath(std::string_view fileName);
    static std::wstring UserDataPath(std::wstring_view fileName);
    static std::string AllUsersDataPath(std::string_view fileName);
    static std::wstring AllUsersDataPath(std::wstring_view fileName);

protected:
    // The registry listener: volumes and the language follow their keys.
    void OnRegistryChanged(int kind, const std::string& key);
    // Sends a frame event without text to the listeners at once.
    void SendFrameEvent(int32_t type);

    HMODULE m_rendererModule = nullptr;
    std::string m_projectName;

private:
    void ReleaseSound();
    void ReleaseMusic();
    void ReleaseInput();
    // The language ids of the GUI text table, ascending.
    std::vector<int32_t> Languages() const;

    KeyBindings m_keyBindings;
    HMODULE m_soundModule = nullptr;
    HMODULE m_inputModule = nullptr;
    HMODULE m_musicModule = nullptr;
    std::string m_soundModuleName;
    std::string m_musicModuleName;
    std::string m_inputModuleName;
    std::string m_commandLine;
    VSound* m_sound = nullptr;
    VMusic* m_music = nullptr;
    Vantor::VInput* m_input = nullptr;
    std::vector<std::string> m_commandLineItems;
    QZ::Database::Table* m_guiTextTable = nullptr;
    QZ::RenderFrame m_windowFrame;
    int32_t m_musicVolume = 80;
    int32_t m_effectsVolume = 100;
    QZ::Database::Database m_database;
    std::vector<AnimationData> m_animations;
};
}
