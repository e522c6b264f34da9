#include "Data/Database.h"
#include "Data/LocalRegistry.h"
#include "Data/MemoryStream.h"
#include "Data/SimpleTable.h"
#include "Data/VAssetLoader.h"
#include "Data/WADFile.h"
#include "Data/XML.h"

#include "AssetFixture.h"
#include "FailingAllocation.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

// Every allocation of a read may fail in turn: the read then fails as for a
// bad file (false) or still succeeds, and no std::bad_alloc leaves it.
TEST(ReaderAllocationFailure, EachFailingAllocationEndsTheReadCleanly)
{
    const std::string document = "<?xml version=\"1.0\"?>\n<Registry><Window><Width>640</Width>"
                                 "<Title a=\"1\">Fern &amp; lock</Title></Window><Volume>7</Volume></Registry>";
    TempFile xml("allocation_registry.xml");
    xml.Write(document);
    LocalRegistry source;
    source.SetString("Window.Width", "640");
    source.SetString("Window.Title", "Fern");
    TempFile binary("allocation_registry.bin");
    TempFile text("allocation_registry.txt");
    ASSERT_TRUE(source.SaveBinary(binary.Path()));
    ASSERT_TRUE(source.SaveText(text.Path()));

    ByteBuffer texts;
    {
        QZ::Database::Database database;
        auto* menu = new QZ::Database::SimpleTable;
        menu->AddColumn(1, 1);
        menu->SetCurrentLanguage(1);
        menu->SetText(0, "Start", 1);
        menu->SetText(1, "Quit", 1);
        database.AddTable("Menu", menu);
        MemoryStream out(texts, 2);
        database.Save(out);
        out.Close();
    }
    ByteBuffer archive;
    archive.FromString("QZWAD archive header..!");
    archive.AppendU32(2);
    for (const char* name : {"levels/one.dat", "sfx/roar.wav"})
    {
        archive.AppendString(name);
        archive.AppendU32(0);
        archive.AppendU32(0);
        archive.AppendU32(0);
    }

    TempFile project("allocation.assetproject");
    project.Write(FixtureProject());

    // Objects and paths are made before the reads, which alone may fail.
    Vantor::Asset::VAssetLoader loader;
    QZ::Database::Database database;
    WADFile wad;
    const std::string xmlPath = xml.Path();
    const std::string binaryPath = binary.Path();
    const std::string textPath = text.Path();
    XML parsed;
    LocalRegistry registry;
    struct Case
    {
        const char* what;
        std::function<bool()> read;
    };
    const Case cases[] = {
        {"XML from memory",
         [&] {
             return parsed.LoadFromMemory(document.data(), uint32_t(document.size())) &&
                    parsed.FindElement("Registry") != nullptr;
         }},
        {"XML from a file", [&] { return parsed.Load(xmlPath) && parsed.FindElement("Registry") != nullptr; }},
        {"registry XML", [&] { return registry.LoadXML(xmlPath) && registry.GetString("Window.Width") == "640"; }},
        {"registry binary",
         [&] { return registry.LoadBinary(binaryPath) && registry.GetString("Window.Title") == "Fern"; }},
        {"text database",
         [&] {
             MemoryStream in(texts, 1);
             return database.Load(in) && database.GetTable("Menu") != nullptr;
         }},
        {"WAD directory",
         [&] {
             MemoryStream in(archive, 1);
             return wad.Open(in) && wad.EntryCount() == 2;
         }},
        {"asset project", [&] { return loader.LoadProject(project.Path()); }},
        {"registry text", [&] { return registry.LoadText(textPath) && registry.GetString("Window.Title") == "Fern"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AllocationSweep sweep = FailEachAllocation(c.read);
        EXPECT_FALSE(sweep.escaped);
        EXPECT_TRUE(sweep.finalSucceeded);
        EXPECT_GT(sweep.failures, 0);
    }
}

// An element being read is freed when memory runs out before it joins the
// tree. The first sweep fills the process-wide caches (the element pool, the
// log), so that in the second every attempt ends with the blocks it found.
TEST(ReaderAllocationFailure, FailedXMLReadsFreeTheElementBeingRead)
{
    const std::string document = "<Registry>text long enough for the heap<WindowPlacementData "
                                 "Caption=\"Fern &amp; lock\" Tooltip=\"a value long enough for the heap\">"
                                 "more text long enough</WindowPlacementData>text long enough for the heap"
                                 "<EmptyElementWithLongName Size=\"a long value for the heap\"/></Registry>";
    auto read = [&] {
        XML parsed;
        return parsed.LoadFromMemory(document.data(), uint32_t(document.size()));
    };
    FailEachAllocation(read);
    AllocationSweep sweep = FailEachAllocation(read);
    EXPECT_TRUE(sweep.finalSucceeded);
    EXPECT_GT(sweep.failures, 0);
    EXPECT_EQ(sweep.leaking, 0);
}

// Tags parsed one by one, outside a load, leave nothing behind, also when
// memory runs out in the middle of one (ParseTag lets std::bad_alloc out).
TEST(ReaderAllocationFailure, TagsParsedOnTheirOwnLeaveNoBlocks)
{
    auto parse = [] {
        XML document;
        try
        {
            for (const char* tag : {"Registry Caption=\"a value long enough for the heap\"", "Window/", "/Registry"})
            {
                if (!document.ParseTag(tag))
                    return false;
            }
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return document.FirstElement() != nullptr;
    };
    FailEachAllocation(parse);
    AllocationSweep sweep = FailEachAllocation(parse);
    EXPECT_TRUE(sweep.finalSucceeded);
    EXPECT_GT(sweep.failures, 0);
    EXPECT_EQ(sweep.leaking, 0);
}
