#include "App/Frame/CVFrameApp.h"
#include "Data/Database.h"
#include "Data/FileStream.h"
#include "Data/SimpleTable.h"
#include "Data/VAssetLoader.h"
#include "Util/AppPath.h"
#include "Util/Path.h"

#include "TempFile.h"
#include "TestProbe.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>

using Vantor::Asset::VAssetLoader;

namespace
{
// A text database of one table with one text.
void WriteDatabase(const std::string& path)
{
    QZ::Database::Database database;
    auto* table = new QZ::Database::SimpleTable;
    table->InsertText(0, "read");
    database.AddTable("Read", table);
    QZ::IO::FileStream stream(path.c_str(), 2);
    database.Save(stream);
}

size_t CountContaining(const std::vector<std::string>& messages, const std::string& text)
{
    return size_t(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& message) { return message.find(text) != std::string::npos; }));
}

// The folder above the program folder, where a file lies just outside it.
std::string OutsideFolder()
{
    return Path::ParentFolder(AppPathString("%s", ""), "\\/");
}
}

// Only names inside the game folder are read: the first text-base entry's
// file of a refused name stays unread, and the other assets are built.
TEST(ContentNames, TheTextbaseFileOfTheProjectStaysInsideTheGameFolder)
{
    const std::string outside = OutsideFolder() + "\\content-names-outside.db";
    const std::string inside = AppPathString("content-names\\inside.db");
    CreateDirectoryA(AppPathString("content-names").c_str(), nullptr);
    WriteDatabase(outside);
    WriteDatabase(inside);
    const struct
    {
        const char* file;
        bool read;
    } cases[] = {
        {"content-names\\inside.db", true},
        {"content-names/inside.db", true},
        {"..\\content-names-outside.db", false},
        {"content-names/../../content-names-outside.db", false},
        {"CON", false},
        {"\\\\.\\CON", false},
        {"content-names\\Aux.db", false},
        {"nul.DB", false},
        {"coM3", false},
        {"LpT1.db", false},
        {".", false},
        {"content-names\\.\\inside.db", false},
        {"content-names\\inside.db:stream", false},
        {"", false},
    };
    TestProbe probe;
    CVFrameApp frame;
    TempFile project("content-names.assetproject");
    ViewerRecorder viewer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        viewer.Clear();
        frame.GetDatabase().Clear();
        project.Write(std::string("<AssetProject><AssetGroup Type=\"Textbase\"><Texts Name=\"T\" File=\"") + c.file +
                      "\" /></AssetGroup><AssetGroup Type=\"ValueTable\"><Values Name=\"V\"><x>1</x></Values>"
                      "</AssetGroup></AssetProject>");
        ASSERT_TRUE(VAssetLoader::Instance().LoadProject(project.Path()));
        EXPECT_TRUE(frame.CreateAssets());

        EXPECT_EQ(frame.GetDatabase().GetTable("Read") != nullptr, c.read);
        EXPECT_EQ(frame.ValueTableCount("V"), 1u);
        const std::string line = std::string("Textbase File \"") + c.file + "\" refused";
        const std::vector<std::string> messages = viewer.Messages();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& message) { return message.find(line) != std::string::npos; }),
                  c.read ? 0 : 1);
        frame.ReleaseAssets();
    }
    DeleteFileA(outside.c_str());
    DeleteFileA(inside.c_str());
    RemoveDirectoryA(AppPathString("content-names").c_str());
}

// Module names from the configuration stay plain file names in the program
// folder; a refused one leaves its module unloaded, the others load.
TEST(ContentNames, ConfiguredModuleNamesStayPlainFileNamesOfTheProgramFolder)
{
    const std::string outside = OutsideFolder() + "\\content-names-module.dll";
    ASSERT_TRUE(CopyFileA(AppPathString("fake_lisvane_good.dll").c_str(), outside.c_str(), FALSE));
    const char* const refused[] = {"..\\content-names-module.dll", "../content-names-module", "CON", "aux.dll",
                                   "Com1", "nUl.txt", "LPT9.dll", "..", ".", "...", "conout$"};
    const std::string config = AppPathString("vantor.cfg");
    TestProbe probe;
    ViewerRecorder viewer;
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        viewer.Clear();
        probe.events.clear();
        {
            std::ofstream file(config, std::ios::binary);
            file << "<VantorConfig><Sound>fake_brenmoor_good</Sound><Music>" << name << "</Music><Input>" << name
                 << "</Input></VantorConfig>";
        }
        CVFrameApp frame;
        frame.ReadConfig();

        EXPECT_TRUE(ModuleLoaded("fake_brenmoor_good.dll"));
        EXPECT_EQ(frame.ConfiguredMusicModule(), "");
        EXPECT_EQ(frame.ConfiguredInputModule(), "");
        EXPECT_EQ(frame.GetInput(), nullptr);
        EXPECT_EQ(GetModuleHandleA(outside.c_str()), nullptr);
        const std::string line = std::string("vantor.cfg: refused module name \"") + name + "\"";
        const std::vector<std::string> messages = viewer.Messages();
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& message) { return message.find(line) != std::string::npos; }),
                  2)
            << "one line for each of the two entries";
        for (const std::string& event : probe.events)
            EXPECT_EQ(event.rfind("fake_brenmoor_good.", 0), 0u) << event;
        frame.UnloadRenderer();
    }
    DeleteFileA(config.c_str());
    DeleteFileA(outside.c_str());
}

// A Textbase name is opened at its full length behind the game folder, never
// cut after its check at 259 characters of the path: cut there, these names
// would end in another database or in the NUL device. Too long for the
// system, the whole name does not open, and the database stays empty. A path
// past 65,535 characters, which the system would open cut to its length less
// 65,536, here the database, is refused.
TEST(ContentNames, ALongTextbaseFileIsNeverCut)
{
    const std::string folder = AppPathString("%s", "");
    const std::string sub = "content-long";
    // A folder below sub whose name brings the path to 259 characters with
    // a separator and a file name of that length.
    auto deepFolder = [&](size_t fileNameLength) {
        return sub + "\\" + std::string(259 - folder.size() - sub.size() - 2 - fileNameLength, 'x');
    };
    const std::string deep = deepFolder(std::string("inside.db").size());
    CreateDirectoryA(AppPathString("%s", sub.c_str()).c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryA(AppPathString("%s", deep.c_str()).c_str(), nullptr));
    const std::string cut = AppPathString("%s\\inside.db", deep.c_str());
    ASSERT_EQ(cut.size(), 259u);
    WriteDatabase(cut);
    const std::string names[] = {deep + "\\inside.dbase", deepFolder(3) + "/NULLIFY.db",
                                 deep + "\\inside.db" + std::string(65536, 'x')};
    TestProbe probe;
    CVFrameApp frame;
    TempFile project("content-long.assetproject");
    ViewerRecorder viewer;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name.substr(0, 300));
        viewer.Clear();
        frame.GetDatabase().Clear();
        project.Write("<AssetProject><AssetGroup Type=\"Textbase\"><Texts Name=\"T\" File=\"" + name +
                      "\" /></AssetGroup></AssetProject>");
        ASSERT_TRUE(VAssetLoader::Instance().LoadProject(project.Path()));
        EXPECT_TRUE(frame.CreateAssets());
        EXPECT_EQ(frame.GetDatabase().GetTable("Read"), nullptr);
        EXPECT_EQ(CountContaining(viewer.Messages(), "AppPath: Path longer than"), 0u);
        frame.ReleaseAssets();
    }
    DeleteFileA(cut.c_str());
    RemoveDirectoryA(AppPathString("%s", deep.c_str()).c_str());
    RemoveDirectoryA(AppPathString("%s", sub.c_str()).c_str());
}

// A module name holding a NUL byte is refused whole: the loader would see
// only the name before the NUL, here a module that exists or a device.
TEST(ContentNames, ConfiguredModuleNamesHoldingANulByteAreRefused)
{
    const struct
    {
        std::string name;
        const char* shown;
    } cases[] = {
        {std::string("fake_lisvane_good\0", 18), "fake_lisvane_good"},
        {std::string("fake_lisvane_good\0.txt", 22), "fake_lisvane_good"},
        {std::string("NUL\0", 4), "NUL"},
    };
    const std::string config = AppPathString("vantor.cfg");
    TestProbe probe;
    ViewerRecorder viewer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        viewer.Clear();
        {
            std::ofstream file(config, std::ios::binary);
            file << "<VantorConfig><Sound>fake_brenmoor_good</Sound><Music>" << c.name << "</Music></VantorConfig>";
        }
        CVFrameApp frame;
        frame.ReadConfig();

        EXPECT_TRUE(ModuleLoaded("fake_brenmoor_good.dll"));
        EXPECT_FALSE(ModuleLoaded("fake_lisvane_good.dll"));
        EXPECT_EQ(frame.ConfiguredMusicModule(), "");
        const std::vector<std::string> messages = viewer.Messages();
        EXPECT_EQ(CountContaining(messages, std::string("vantor.cfg: refused module name \"") + c.shown + "\""), 1u);
        EXPECT_EQ(CountContaining(messages, "Framework::LoadMusic"), 0u);
        frame.UnloadRenderer();
    }
    DeleteFileA(config.c_str());
}
