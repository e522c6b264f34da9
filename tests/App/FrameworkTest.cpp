/*
 * Checks CVFrameApp's settings bookkeeping without creating a window. SetString and SetInt keys
 * drive the effects and music volume fields, and once sound and music modules are loaded they also
 * drive those modules' SetVolume. Other checks cover the GUI.Language key, key bindings with
 * ResetSettings, and stepping through the language columns of the GUI text table.
 */
#include "App/Frame/CVFrameApp.h"
#include "Data/SimpleTable.h"

#include "TestProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QZ::Database::SimpleTable;

TEST(FrameworkRegistry, KeysDriveTheFieldsAndTheServices)
{
    TestProbe probe;
    CVFrameApp frame;
    struct Row
    {
        const char* key;
        const char* value;
        int32_t effects;
        int32_t music;
        const char* call;
    };
    // Without services only the fields change.
    const Row withoutServices[] = {
        {"FX.Volume", "35", 35, 80, nullptr},
        {"Music.Volume", "12", 35, 12, nullptr},
        {"FX.Volume", "250", 100, 12, nullptr},
        {"Music.Volume", "-4", 100, 0, nullptr},
        {"FX.Volumes", "3", 100, 0, nullptr},
        {"fx.volume", "3", 100, 0, nullptr},
    };
    for (const Row& row : withoutServices)
    {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        frame.SetString(row.key, row.value);
        EXPECT_EQ(frame.GetEffectsVolume(), row.effects);
        EXPECT_EQ(frame.GetMusicVolume(), row.music);
    }
    EXPECT_TRUE(probe.events.empty());

    frame.LoadSound("fake_brenmoor_good.dll");
    frame.LoadMusic("fake_lisvane_good.dll");
    // Each volume change is also passed, clamped, to the matching module. A non-numeric "x"
    // becomes 0, and an unknown key calls nothing.
    const Row withServices[] = {
        {"FX.Volume", "35", 35, 0, "fake_brenmoor_good.SetVolume 35"},
        {"Music.Volume", "70", 35, 70, "fake_lisvane_good.SetVolume 70"},
        {"FX.Volume", "101", 100, 70, "fake_brenmoor_good.SetVolume 100"},
        {"Music.Volume", "x", 100, 0, "fake_lisvane_good.SetVolume 0"},
        {"Other.Key", "5", 100, 0, nullptr},
    };
    for (const Row& row : withServices)
    {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        probe.events.clear();
        frame.SetString(row.key, row.value);
        EXPECT_EQ(frame.GetEffectsVolume(), row.effects);
        EXPECT_EQ(frame.GetMusicVolume(), row.music);
        EXPECT_EQ(probe.events, row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{});
    }
    frame.UnloadRenderer();
}

TEST(FrameworkRegistry, TheLanguageKeySetsTheDatabaseLanguage)
{
    CVFrameApp frame;
    frame.SetInt("GUI.Language", 9);
    EXPECT_EQ(frame.GetDatabase().CurrentLanguage(), 9);
    frame.SetInt("GUI.Language", 7);
    EXPECT_EQ(frame.GetDatabase().CurrentLanguage(), 7);
}

TEST(FrameworkBindings, MapActionsToKeys)
{
    CVFrameApp frame;
    // An unbound action reads 0. Setting an action again replaces its key, two actions may share a
    // key, and removing an unbound action is harmless.
    EXPECT_EQ(frame.GetKeyBinding(4), 0);
    frame.SetKeyBinding(4, 29);
    frame.SetKeyBinding(4, 30);
    frame.SetKeyBinding(1, 30);
    EXPECT_EQ(frame.GetKeyBinding(4), 30);
    EXPECT_EQ(frame.GetKeyBinding(1), 30);
    frame.RemoveKeyBinding(4);
    frame.RemoveKeyBinding(8);
    EXPECT_EQ(frame.GetKeyBinding(4), 0);
    EXPECT_EQ(frame.GetKeyBindings().size(), 1u);
    frame.SetInt("FX.Volume", 3);
    // ResetSettings clears every binding and restores volumes of 100 and 80.
    frame.ResetSettings();
    EXPECT_TRUE(frame.GetKeyBindings().empty());
    EXPECT_EQ(frame.GetEffectsVolume(), 100);
    EXPECT_EQ(frame.GetMusicVolume(), 80);
}

TEST(FrameworkLanguages, StepThroughTheTextTablesLanguages)
{
    CVFrameApp frame;
    // Without a text table, no language exists and stepping returns the id unchanged.
    EXPECT_FALSE(frame.HasLanguage(7));
    EXPECT_EQ(frame.NextLanguage(7), 7);
    EXPECT_EQ(frame.PreviousLanguage(7), 7);

    SimpleTable table;
    table.AddColumn(9, 9);
    table.AddColumn(7, 7);
    // The frame keeps the pointer rather than a copy, so a column added later is seen.
    frame.SetGUITextTable(&table);
    struct Row
    {
        int32_t id;
        bool has;
        int32_t next;
        int32_t previous;
    };
    // Ids step in ascending order and wrap, so with 7 and 9 each steps to the other; the unknown
    // id 8 returns itself.
    const Row rows[] = {{7, true, 9, 9}, {9, true, 7, 7}, {8, false, 8, 8}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(frame.HasLanguage(row.id), row.has);
        EXPECT_EQ(frame.NextLanguage(row.id), row.next);
        EXPECT_EQ(frame.PreviousLanguage(row.id), row.previous);
    }
    table.AddColumn(12, 7);
    // With 7, 9 and 12, next steps 9 to 12 and 12 wraps to 7, and previous steps 7 back to 12.
    EXPECT_EQ(frame.NextLanguage(9), 12);
    EXPECT_EQ(frame.NextLanguage(12), 7);
    EXPECT_EQ(frame.PreviousLanguage(7), 12);
    EXPECT_EQ(frame.DefaultLanguage(), PRIMARYLANGID(GetUserDefaultLangID()));
    // The table was declared after the frame, so it is destroyed first; clearing the pointer keeps
    // the frame from holding it past that point.
    frame.SetGUITextTable(nullptr);
}
