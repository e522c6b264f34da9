/*
 * Tests Database, a named set of text tables, simple and keyed, saved to and loaded from a binary
 * stream. FixtureFile builds a small database and saves it. The tests load those bytes back, or
 * write legacy and broken layouts by hand with Bytes, then check the loaded tables and the lines
 * logged to the viewer. A load drops the tables the database had before, even when it fails; a
 * failing load keeps the tables it read before the damage. Tables are handed over as raw new
 * pointers, and the database owns them from then on.
 */
#include "Data/Database.h"
#include "Data/KeyTable.h"
#include "Data/MemoryStream.h"
#include "Data/SimpleTable.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using QZ::Database::Database;
using QZ::Database::KeyTable;
using QZ::Database::SimpleTable;

namespace
{
ByteBuffer Bytes(const std::function<void(MemoryStream&)>& write)
{
    // Runs write against a stream over a fresh buffer and returns the bytes once the stream is
    // closed.
    ByteBuffer bytes;
    MemoryStream out(bytes, 2);
    write(out);
    out.Close();
    return bytes;
}

bool LoadBytes(Database& database, const ByteBuffer& bytes)
{
    MemoryStream in(bytes, 1);
    return database.Load(in);
}

SimpleTable* NewSimple(int32_t column, std::initializer_list<const char*> rows)
{
    // One column is added and made current. SetText with language 0 writes into the current
    // language, as SetCurrentLanguageReachesEveryTable shows.
    auto* table = new SimpleTable;
    table->AddColumn(column, column);
    table->SetCurrentLanguage(column);
    uint32_t index = 0;
    for (const char* text : rows)
        table->SetText(index++, text, 0);
    return table;
}

// A database of a simple table "Menu" and a key table "Keys".
ByteBuffer FixtureFile()
{
    Database database;
    SimpleTable* menu = NewSimple(1, {"Start", "Options", "Quit"});
    menu->AddColumn(2, 1);
    // Only row 0 gets a language 2 text, which the language test reads back.
    menu->SetText(0, "Los", 2);
    database.AddTable("Menu", menu);
    auto* keys = new KeyTable;
    keys->AddColumn(1, 1);
    keys->SetTextByKey("title", "Tallowmere", 1);
    database.AddTable("Keys", keys);
    database.SetCurrentLanguage(1);
    return Bytes([&](MemoryStream& out) { database.Save(out); });
}
}

TEST(Database, SaveThenLoadRestoresTablesNamesAndTexts)
{
    Database database;
    ASSERT_TRUE(LoadBytes(database, FixtureFile()));
    ASSERT_EQ(database.TableCount(), 2u);
    // Tables come back in name order, so Keys comes before Menu even though Menu was added first.
    EXPECT_EQ(database.TableName(0), "Keys");
    EXPECT_EQ(database.TableName(1), "Menu");
    EXPECT_EQ(database.CurrentLanguage(), 1);
    ASSERT_NE(dynamic_cast<KeyTable*>(database.GetTable("Keys")), nullptr);
    // The key table answers row reads with an empty string; its text is reached through
    // GetTextByKey.
    EXPECT_EQ(database.GetTable("Keys")->GetText(0, 0), "");
    EXPECT_EQ(static_cast<KeyTable*>(database.GetTable("Keys"))->GetTextByKey("title", 0), "Tallowmere");
    EXPECT_EQ(database.GetTable("Menu")->GetText(2, 0), "Quit");
    // Table names are matched case sensitively. Index 2 of two tables gives nullptr and an empty
    // name.
    EXPECT_EQ(database.GetTable("menu"), nullptr);
    EXPECT_EQ(database.TableAt(2), nullptr);
    EXPECT_EQ(database.TableName(2), "");
}

TEST(Database, SetCurrentLanguageReachesEveryTable)
{
    Database database;
    ASSERT_TRUE(LoadBytes(database, FixtureFile()));
    // Switching the database language switches every table, so a language 0 read in Menu now gives
    // the language 2 text "Los".
    database.SetCurrentLanguage(2);
    EXPECT_EQ(database.GetTable("Menu")->GetText(0, 0), "Los");
    EXPECT_EQ(database.GetTable("Keys")->CurrentLanguage(), 2);
}

TEST(Database, ReadsTheLegacyLayoutOfVersionTwo)
{
    ByteBuffer bytes = Bytes([](MemoryStream& out) {
        // The version 2 layout is magic, version 2, language 3, table count 1, the table name and
        // a row count of 2. Then come two strings per row, and only the first of each pair is
        // kept, so row 1 reads "second".
        out.WriteU32(0x1234);
        out.WriteU32(2);
        out.WriteU32(3);
        out.WriteU32(1);
        out.WriteString("Menu");
        out.WriteU32(2);
        for (const char* text : {"first", "unused", "second", "unused"})
            out.WriteString(text);
    });
    Database database;
    ASSERT_TRUE(LoadBytes(database, bytes));
    EXPECT_EQ(database.CurrentLanguage(), 3);
    SimpleTable* menu = dynamic_cast<SimpleTable*>(database.GetTable("Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Count(), 2u);
    EXPECT_EQ(menu->GetText(1, 0), "second");
}

TEST(Database, AFileWithoutTablesKeepsTheLanguage)
{
    Database database;
    database.SetCurrentLanguage(5);
    ByteBuffer bytes = Bytes([](MemoryStream& out) {
        out.WriteU32(0x1234);
        out.WriteU32(0);
    });
    // Only the magic and a zero are present; Load succeeds with no tables and keeps the language 5
    // that was set before.
    EXPECT_TRUE(LoadBytes(database, bytes));
    EXPECT_EQ(database.TableCount(), 0u);
    EXPECT_EQ(database.CurrentLanguage(), 5);
}

TEST(Database, TableOwnershipAndRenaming)
{
    ViewerRecorder viewer;
    Database database;
    SimpleTable* first = NewSimple(1, {"a"});
    database.AddTable("A", first);
    database.AddTable("B", NewSimple(1, {"b"}));
    // Renaming a table to a name already in use is refused with a viewer line that ends in a
    // newline and a zero byte.
    database.RenameTable(first, "A");
    EXPECT_TRUE(viewer.Received(std::string("Database::RenameTable denied, target name already used\n") + '\0'));
    database.RenameTable(first, "C");
    EXPECT_EQ(database.GetTable("C"), first);
    EXPECT_EQ(database.GetTable("A"), nullptr);
    // Deleting nullptr changes nothing; deleting first frees it and leaves B.
    database.DeleteTable(nullptr);
    database.DeleteTable(first);
    EXPECT_EQ(database.TableCount(), 1u);
    // Adding a table under a name already in use replaces the old table.
    database.AddTable("B", NewSimple(1, {"replaced"}));
    EXPECT_EQ(database.GetTable("B")->GetText(0, 0), "replaced");
}

TEST(Database, BadFilesFailCleanly)
{
    ViewerRecorder viewer;
    auto header = [](MemoryStream& out, uint32_t version, uint32_t count) {
        // The header holds magic, version, a zero and the table count. Version 4 tables then carry
        // a type word (0 for a simple table), the name and the table's own Save output.
        out.WriteU32(0x1234);
        out.WriteU32(version);
        out.WriteU32(0);
        out.WriteU32(count);
    };
    struct Case
    {
        const char* name;
        ByteBuffer bytes;
        const char* logLine;
        uint32_t tablesKept;
    };
    // Each case loads into a database that already holds Old. Old must be gone afterwards, and
    // only tables read before the damage remain.
    Case cases[] = {
        {"bad magic", Bytes([](MemoryStream& out) { out.WriteU32(0xBEEF); }),
         "Database::Load Missing Magic Number (Read beef)", 0},
        {"empty file", ByteBuffer(), "Database::Load Missing Magic Number (Read 0)", 0},
        {"unknown table type after a good table", Bytes([&](MemoryStream& out) {
             // A good simple table is followed by table type 7, which is unknown; the table Good
             // stays loaded.
             header(out, 4, 2);
             out.WriteU32(0);
             out.WriteString("Good");
             NewSimple(1, {"kept"})->Save(out);
             out.WriteU32(7);
         }),
         "Database::Load Unknown table type 7", 1},
        {"count larger than the file", Bytes([&](MemoryStream& out) { header(out, 4, 0x7FFFFFFF); }),
         "Database::Load Data ends before table 1 of 2147483647", 0},
        {"lying row count", Bytes([&](MemoryStream& out) {
             // A version 3 table whose count field reads 0xFFFFFFFF, with only one word after it;
             // Load reports the table as damaged and keeps no tables.
             header(out, 3, 1);
             out.WriteString("Menu");
             out.WriteU32(1);
             out.WriteU32(1);
             out.WriteU32(0xFFFFFFFF);
             out.WriteU32(1);
         }),
         "Database::Load Table Menu is damaged", 0},
        {"foreign payload tag", Bytes([&](MemoryStream& out) {
             // Type 0 and a name are followed by 256 where the simple table's Save data would
             // begin; the table is reported as damaged.
             header(out, 4, 1);
             out.WriteU32(0);
             out.WriteString("Menu");
             out.WriteU32(256);
         }),
         "Database::Load Table Menu is damaged", 0},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Database database;
        database.AddTable("Old", NewSimple(1, {"old"}));
        EXPECT_FALSE(LoadBytes(database, c.bytes));
        EXPECT_TRUE(viewer.ReceivedContaining(c.logLine));
        EXPECT_EQ(database.TableCount(), c.tablesKept);
        EXPECT_EQ(database.GetTable("Old"), nullptr);
    }
}

TEST(Database, TruncatedAndMutatedFilesLoadOrFailCleanly)
{
    ByteBuffer good = FixtureFile();
    // Every proper prefix of the saved fixture must fail to load, from the empty stream up to one
    // byte short of the whole file.
    for (uint32_t length = 0; length < good.Size(); ++length)
    {
        Database database;
        MemoryStream in(good.Data(), length, 1);
        EXPECT_FALSE(database.Load(in)) << "cut at " << length;
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round)
    {
        ByteBuffer mutated = FixtureFile();
        for (int flips = 0; flips < 4; ++flips)
        {
            // A fixed linear congruential generator picks a byte and a bit four times per round.
            // The load may succeed or fail, and every table it leaves behind must still answer a
            // text read.
            seed = seed * 1664525u + 1013904223u;
            mutated.Data()[(seed >> 8) % mutated.Size()] ^= static_cast<uint8_t>(1u << (seed & 7));
        }
        Database database;
        LoadBytes(database, mutated);
        for (uint32_t i = 0; i < database.TableCount(); ++i)
            database.TableAt(i)->GetText(0, 0);
    }
}
