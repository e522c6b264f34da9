#include "Data/LocalRegistry.h"
#include "Data/XML.h"

#include "FailingAllocation.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <functional>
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

    // Objects and paths are made before the reads, which alone may fail.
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
