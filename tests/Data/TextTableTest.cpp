/*
 * Tests SimpleTable, whose rows are shared by every language column and addressed by index, and
 * KeyTable, whose rows are addressed by string keys. Covered are row and column edits, texts for
 * missing entries, saving and loading through MemoryStream, and loads of foreign or inconsistent
 * data. A language of 0 in the calls means the current language.
 */
#include "Data/KeyTable.h"
#include "Data/MemoryStream.h"
#include "Data/SimpleTable.h"

#include <gtest/gtest.h>

using QZ::Database::KeyTable;
using QZ::Database::SimpleTable;

namespace
{
// A simple table with the given columns, each holding rows texts "<id>:<row>".
SimpleTable MakeSimple(std::initializer_list<int32_t> columns, uint32_t rows)
{
    SimpleTable table;
    for (int32_t id : columns)
        table.AddColumn(id, id);
    table.SetCurrentLanguage(*columns.begin());
    // Creates the rows through the current language first. Since rows are shared, the loop that
    // follows only fills them in for each column.
    for (uint32_t r = 0; r < rows; ++r)
        table.SetText(r, "", 0);
    for (int32_t id : columns)
        for (uint32_t r = 0; r < rows; ++r)
            table.SetText(r, std::to_string(id) + ":" + std::to_string(r), id);
    return table;
}

ByteBuffer Saved(QZ::Database::Table& table)
{
    ByteBuffer bytes;
    // Mode 2 collects the writes in bytes. Close ends the stream before the buffer is returned.
    MemoryStream out(bytes, 2);
    table.Save(out);
    out.Close();
    return bytes;
}
}

TEST(SimpleTable, RowsAreSharedByEveryColumn)
{
    SimpleTable table = MakeSimple({1, 2}, 3);
    // Row 3 is one past the end, so it is appended to every column.
    table.SetText(3, "x", 0);
    EXPECT_EQ(table.GetText(3, 1), "x");
    EXPECT_EQ(table.GetText(3, 2), "x");
    // Row 5 lies beyond the end, so nothing is added and the count stays 4.
    table.SetText(5, "y", 0);
    EXPECT_EQ(table.Count(), 4u);

    table.SetCurrentLanguage(2);
    // Inserting in language 2 adds a row to every column and shifts the rows below down. Column 1
    // gets an empty text at the new row.
    table.InsertText(0, "a");
    EXPECT_EQ(table.GetText(0, 1), "");
    EXPECT_EQ(table.GetText(0, 2), "a");
    EXPECT_EQ(table.GetText(1, 1), "1:0");

    // Removing row 0 removes it from every column, bringing the count back to 4.
    table.Remove(0);
    EXPECT_EQ(table.GetText(0, 2), "2:0");
    EXPECT_EQ(table.Count(), 4u);
}

TEST(SimpleTable, MissingTextsNameTheirIndex)
{
    SimpleTable table = MakeSimple({1}, 5);
    // A missing row, or a missing column as in the next check, produces a text naming the row
    // index.
    EXPECT_EQ(table.GetText(5, 0), "Invalid Index (5)");
    EXPECT_EQ(table.GetText(0, 7), "Invalid Index (0)");
    EXPECT_FALSE(table.Exists(5));
    EXPECT_TRUE(table.Exists(4));
}

TEST(SimpleTable, CurrentLanguageAfterLoadIsTheSmallestColumn)
{
    ByteBuffer bytes;
    MemoryStream out(bytes, 2);
    out.WriteU32(1);
    out.WriteU32(2);
    out.WriteU32(1);
    out.WriteU32(2);
    out.WriteString("zwei");
    out.WriteU32(1);
    out.WriteString("eins");
    out.Close();

    SimpleTable table;
    MemoryStream in(bytes, 1);
    ASSERT_TRUE(table.Load(in));
    // The data holds column 2 before column 1. After loading, the current language is the smallest
    // id.
    EXPECT_EQ(table.CurrentLanguage(), 1);
    EXPECT_EQ(table.GetText(0, 0), "eins");
    EXPECT_EQ(table.GetText(0, 2), "zwei");
}

TEST(TextTables, ColumnOperations)
{
    SimpleTable table = MakeSimple({1, 2}, 2);
    // No column 9 exists, yet column 3 ends up with column 1's texts.
    EXPECT_TRUE(table.AddColumn(3, 9));
    EXPECT_EQ(table.GetText(1, 3), "1:1");
    // Moving to an id that is already in use is refused.
    EXPECT_FALSE(table.MoveColumn(1, 2));
    EXPECT_TRUE(table.MoveColumn(1, -4));
    // Column ids are kept in order, so the renumbered -4 comes first. ColumnId past the end
    // returns 0.
    EXPECT_EQ(table.ColumnId(0), -4);
    EXPECT_EQ(table.ColumnId(3), 0);
    // The current language keeps the id 1 even though that column is now -4.
    EXPECT_EQ(table.CurrentLanguage(), 1);
    table.RemoveColumn(-4);
    EXPECT_EQ(table.ColumnCount(), 2u);

    KeyTable keys;
    EXPECT_TRUE(keys.AddColumn(5, 0));
    keys.SetTextByKey("k", "v", 5);
    EXPECT_EQ(keys.GetTextByKey("k", 5), "v");
}

TEST(KeyTable, NumbersAreDecimalKeys)
{
    KeyTable table;
    table.AddColumn(1, 1);
    table.SetCurrentLanguage(1);
    table.SetTextByKey("17", "seventeen", 0);
    EXPECT_EQ(table.GetText(17, 0), "seventeen");
    // A missing key reads as an empty text, unlike SimpleTable's "Invalid Index" text.
    EXPECT_EQ(table.GetText(18, 0), "");
    EXPECT_TRUE(table.Exists(17));
    table.InsertText(4, "four");
    EXPECT_EQ(table.KeyAt(0), "17");
    EXPECT_EQ(table.KeyAt(1), "4");
    // KeyAt past the last key returns an empty string.
    EXPECT_EQ(table.KeyAt(2), "");
}

TEST(KeyTable, RemovingAKeyKeepsEveryOtherText)
{
    KeyTable table;
    table.AddColumn(1, 1);
    for (const char* key : {"a", "b", "c"})
        table.SetTextByKey(key, std::string(key) + "1", 1);
    // A new column copies the rows of its template; only then do known keys
    // have a row there.
    table.AddColumn(2, 1);
    for (const char* key : {"a", "b", "c"})
        table.SetTextByKey(key, std::string(key) + "2", 2);
    // RemoveKey drops the key's row from every column, and the other keys keep their texts in both
    // columns.
    table.RemoveKey("a");
    EXPECT_EQ(table.Count(), 2u);
    for (const char* key : {"b", "c"})
    {
        EXPECT_EQ(table.GetTextByKey(key, 1), std::string(key) + "1");
        EXPECT_EQ(table.GetTextByKey(key, 2), std::string(key) + "2");
    }
    // Renaming onto an existing key is refused. A rename to a free key keeps the texts in every
    // column.
    EXPECT_FALSE(table.RenameKey("b", "c"));
    EXPECT_TRUE(table.RenameKey("b", "z"));
    EXPECT_EQ(table.GetTextByKey("z", 2), "b2");
}

TEST(TextTables, SaveAndLoadRoundTrip)
{
    SimpleTable simple = MakeSimple({3, 1}, 4);
    ByteBuffer bytes = Saved(simple);
    SimpleTable simpleCopy;
    MemoryStream in(bytes, 1);
    ASSERT_TRUE(simpleCopy.Load(in));
    for (int32_t column : {1, 3})
        for (uint32_t row = 0; row < 4; ++row)
            EXPECT_EQ(simpleCopy.GetText(row, column), simple.GetText(row, column));

    KeyTable keys;
    keys.AddColumn(2, 2);
    keys.SetTextByKey("door", "Tuer", 2);
    // Column 7 copies door's row from column 2 before the line below overwrites it. Keys added
    // afterwards exist only in the column they are set in.
    keys.AddColumn(7, 2);
    keys.SetTextByKey("door", "door", 7);
    keys.SetTextByKey("exit", "Ende", 2);
    keys.SetTextByKey("fresh", "only in 7", 7);
    ByteBuffer keyBytes = Saved(keys);
    KeyTable keyCopy;
    MemoryStream keyIn(keyBytes, 1);
    ASSERT_TRUE(keyCopy.Load(keyIn));
    // The loaded table has the union of keys from both columns. Keys missing from a column read as
    // empty.
    EXPECT_EQ(keyCopy.Count(), 3u);
    EXPECT_EQ(keyCopy.GetTextByKey("door", 7), "door");
    EXPECT_EQ(keyCopy.GetTextByKey("fresh", 2), "");
    EXPECT_EQ(keyCopy.GetTextByKey("door", 2), "Tuer");
    EXPECT_EQ(keyCopy.GetTextByKey("exit", 7), "");
    // After the load, the current language is 2, the smaller of the two column ids.
    EXPECT_EQ(keyCopy.CurrentLanguage(), 2);
}

TEST(TextTables, AForeignPayloadFailsTheLoad)
{
    KeyTable keys;
    keys.AddColumn(1, 1);
    ByteBuffer keyBytes = Saved(keys);
    SimpleTable simple;
    MemoryStream in(keyBytes, 1);
    // Each table kind refuses the other's saved bytes. The refused SimpleTable is left without
    // columns.
    EXPECT_FALSE(simple.Load(in));
    EXPECT_EQ(simple.ColumnCount(), 0u);

    SimpleTable other = MakeSimple({1}, 1);
    ByteBuffer simpleBytes = Saved(other);
    MemoryStream in2(simpleBytes, 1);
    EXPECT_FALSE(keys.Load(in2));
}

TEST(TextTables, LyingCountsFailWithoutHugeReservations)
{
    ByteBuffer bytes;
    MemoryStream out(bytes, 2);
    out.WriteU32(1);
    out.WriteU32(0xFFFFFFFF);
    out.WriteU32(0x7FFFFFFF);
    out.WriteU32(1);
    out.WriteString("only");
    out.Close();
    SimpleTable table;
    MemoryStream in(bytes, 1);
    // The counts claim far more entries than the bytes hold, so the load fails instead of
    // reserving room for them. The text read before the failure remains in column 1.
    EXPECT_FALSE(table.Load(in));
    EXPECT_EQ(table.GetText(0, 1), "only");

    ByteBuffer keyBytes;
    MemoryStream keyOut(keyBytes, 2);
    keyOut.WriteU32(256);
    keyOut.WriteU32(1);
    keyOut.WriteU32(0xFFFFFFF0);
    keyOut.WriteU32(1);
    keyOut.Close();
    KeyTable keys;
    MemoryStream keyIn(keyBytes, 1);
    // The KeyTable load with an inflated count also fails and leaves no keys.
    EXPECT_FALSE(keys.Load(keyIn));
    EXPECT_EQ(keys.Count(), 0u);
}
