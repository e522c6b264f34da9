/*
 * Checks LocalRegistry's binary, text and XML file forms by saving, loading and comparing values
 * through narrow and wide paths. It also checks loads of missing files, odd text lines and dotted
 * or nested XML. A RegistryRecorder attached to a registry records each change notification as a
 * Change, so tests can check what listeners hear during a load. Binary and text saves also go
 * through an in-memory stream so the exact bytes can be compared.
 */
#include "Data/LocalRegistry.h"
#include "Data/MemoryStream.h"

#include "RegistryRecorder.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace std::string_literals;
using Change = RegistryRecorder::Change;

namespace
{
LocalRegistry::Values Entries(const LocalRegistry& registry)
{
    return registry.GetValues();
}

void Fill(LocalRegistry& registry, const LocalRegistry::Values& values)
{
    for (const auto& [key, value] : values)
        registry.SetString(key, value);
}

ByteBuffer BinaryOf(const LocalRegistry& registry)
{
    ByteBuffer bytes;
    MemoryStream stream(bytes, 2);
    EXPECT_TRUE(registry.SaveBinary(stream));
    return bytes;
}

// Widens each byte to one wide character, which keeps ASCII paths unchanged.
std::wstring Wide(const char* path)
{
    return std::wstring(path, path + std::char_traits<char>::length(path));
}
}

TEST(LocalRegistryBinary, OneEntryIsByteExact)
{
    LocalRegistry registry;
    registry.SetInt("FX.Volume", 100);
    // The layout is a 32-bit entry count, then the key and the value, each as a 32-bit length
    // followed by its bytes; SetInt stores 100 as the text 100.
    EXPECT_EQ(BinaryOf(registry).ToString(),
              "\x01\x00\x00\x00"
              "\x09\x00\x00\x00"
              "FX.Volume"
              "\x03\x00\x00\x00"
              "100"s);
}

TEST(LocalRegistryFiles, EveryFormRoundTripsThroughFiles)
{
    const LocalRegistry::Values plain = {{"FX.Volume", "100"}, {"GUI.Language", "7"}, {"Name", "a b"}, {"e", ""}};
    struct Form
    {
        const char* name;
        // Member-function pointers let one loop run every form; the pointer types pick the
        // std::string or std::wstring overload.
        bool (LocalRegistry::*save)(const std::string&) const;
        bool (LocalRegistry::*load)(const std::string&);
        bool (LocalRegistry::*saveWide)(const std::wstring&) const;
        bool (LocalRegistry::*loadWide)(const std::wstring&);
        LocalRegistry::Values written;
        LocalRegistry::Values read;
    };
    // Only the binary form keeps keys and values holding equals signs, line breaks or empty text
    // exactly, so only it gets these. XML reads back an empty entry for each parent part of a
    // dotted key, which is why FX and GUI appear.
    const LocalRegistry::Values awkward = {{"a=b", "x"}, {"line\r\nbreak", "v\n"}, {"", "empty key"}, {"k", ""}};
    const Form forms[] = {
        {"binary", &LocalRegistry::SaveBinary, &LocalRegistry::LoadBinary, &LocalRegistry::SaveBinary,
         &LocalRegistry::LoadBinary, awkward, awkward},
        {"text", &LocalRegistry::SaveText, &LocalRegistry::LoadText, &LocalRegistry::SaveText,
         &LocalRegistry::LoadText, plain, plain},
        {"XML", &LocalRegistry::SaveXML, &LocalRegistry::LoadXML, &LocalRegistry::SaveXML, &LocalRegistry::LoadXML,
         plain, {{"FX", ""}, {"FX.Volume", "100"}, {"GUI", ""}, {"GUI.Language", "7"}, {"Name", "a b"}, {"e", ""}}},
    };
    for (const Form& form : forms)
    {
        TempFile file("registry_"s + form.name);
        LocalRegistry saved;
        Fill(saved, form.written);
        ASSERT_TRUE((saved.*form.save)(file.Path())) << form.name;

        LocalRegistry loaded;
        // The stale entry shows a load replaces the contents rather than merging into them.
        loaded.SetString("stale", "gone after the load");
        ASSERT_TRUE((loaded.*form.load)(file.Path())) << form.name;
        EXPECT_EQ(Entries(loaded), form.read) << form.name;

        TempFile wide("registry_wide_"s + form.name);
        ASSERT_TRUE((saved.*form.saveWide)(Wide(wide.Path()))) << form.name;
        // A save through a wide path must write the same bytes as the narrow one.
        EXPECT_EQ(wide.Read(), file.Read()) << form.name;
        LocalRegistry wideLoaded;
        ASSERT_TRUE((wideLoaded.*form.loadWide)(Wide(wide.Path()))) << form.name;
        EXPECT_EQ(Entries(wideLoaded), form.read) << form.name;
    }
}

TEST(LocalRegistryFiles, MissingFilesFailAfterTellingEveryRemoval)
{
    using Load = bool (LocalRegistry::*)(const std::string&);
    const Load loads[] = {&LocalRegistry::LoadBinary, &LocalRegistry::LoadText, &LocalRegistry::LoadXML};
    for (Load load : loads)
    {
        LocalRegistry registry;
        registry.SetString("A", "1");
        registry.SetString("B", "2");
        RegistryRecorder recorder(registry);
        EXPECT_FALSE((registry.*load)("Z:/no/such/folder/registry.file"));
        EXPECT_TRUE(registry.IsEmpty());
        // Before failing, each load removes the existing entries and reports each one in key
        // order, recorded as {2, key, true}.
        EXPECT_EQ(recorder.Take(), (std::vector<Change>{{2, "A", true}, {2, "B", true}}));
    }
}

TEST(LocalRegistryFiles, SavesFailForAFolderThatDoesNotExist)
{
    LocalRegistry registry;
    registry.SetString("A", "1");
    const std::string path = "Z:/no/such/folder/registry.file";
    EXPECT_FALSE(registry.SaveBinary(path));
    EXPECT_FALSE(registry.SaveText(path));
    EXPECT_FALSE(registry.SaveXML(path));
}

TEST(LocalRegistryText, SplitsAtTheFirstEqualsAndSkipsLinesWithout)
{
    struct Case
    {
        const char* name;
        std::string text;
        LocalRegistry::Values expected;
    };
    // A line splits only at its first equals sign, and lines without one are skipped. LF ends a
    // line and a CR just before it is dropped, while a lone CR stays in the value. A later line
    // for the same key replaces the earlier one.
    const Case cases[] = {
        {"a=b=c and xyz", "a=b=c\r\nxyz\r\n", {{"a", "b=c"}}},
        {"empty lines and no final line feed", "\r\n\nk=v\r\n\r\nlast=1", {{"k", "v"}, {"last", "1"}}},
        {"empty key and value", "=v\r\nk=\r\n", {{"", "v"}, {"k", ""}}},
        {"a later line replaces", "k=1\r\nk=2\r\n", {{"k", "2"}}},
        {"a lone carriage return stays", "k=a\rb\n", {{"k", "a\rb"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(c.text.data(), static_cast<uint32_t>(c.text.size()), 1);
        LocalRegistry registry;
        RegistryRecorder recorder(registry);
        EXPECT_TRUE(registry.LoadText(stream)) << c.name;
        EXPECT_EQ(Entries(registry), c.expected) << c.name;
        // Unlike LoadXML, a text load into an empty registry sends nothing to the recorder.
        EXPECT_TRUE(recorder.Take().empty()) << c.name << ": loads tell nobody";
    }
}

TEST(LocalRegistryText, WritesOneCrLfLinePerEntryInKeyOrder)
{
    LocalRegistry registry;
    registry.SetString("b", "2");
    registry.SetString("a", "1");
    ByteBuffer bytes;
    MemoryStream stream(bytes, 2);
    ASSERT_TRUE(registry.SaveText(stream));
    // Entries come out sorted by key whatever order they were set in.
    EXPECT_EQ(bytes.ToString(), "a=1\r\nb=2\r\n");
}

TEST(LocalRegistryXML, DottedKeysBuildOneElementPerPart)
{
    struct Case
    {
        const char* name;
        LocalRegistry::Values written;
        LocalRegistry::Values read;
    };
    // Each dot-separated part becomes a nested element, and loading yields an empty entry for
    // every enclosing element. Empty parts are skipped, so A..B reads back as A.B and .C as C.
    // Keys ending in a dot, and the empty key, are not saved. Markup in values is escaped on save
    // and restored on load.
    const Case cases[] = {
        {"each X is its own element",
         {{"A.X.P", "p"}, {"B.X.Q", "q"}},
         {{"A", ""}, {"A.X", ""}, {"A.X.P", "p"}, {"B", ""}, {"B.X", ""}, {"B.X.Q", "q"}}},
        {"siblings share their parent", {{"FX.Volume", "100"}, {"FX.Mute", "0"}},
         {{"FX", ""}, {"FX.Mute", "0"}, {"FX.Volume", "100"}}},
        {"empty parts are skipped", {{"A..B", "1"}, {".C", "2"}}, {{"A", ""}, {"A.B", "1"}, {"C", "2"}}},
        {"keys ending in a point are not written", {{"A.", "1"}, {"", "2"}, {"B", "3"}}, {{"B", "3"}}},
        {"markup in values comes back", {{"T", "<a href=\"x\">&amp;</a> & ' \""}},
         {{"T", "<a href=\"x\">&amp;</a> & ' \""}}},
    };
    for (const Case& c : cases)
    {
        TempFile file("registry_dotted.xml");
        LocalRegistry saved;
        Fill(saved, c.written);
        ASSERT_TRUE(saved.SaveXML(file.Path())) << c.name;
        LocalRegistry loaded;
        ASSERT_TRUE(loaded.LoadXML(file.Path())) << c.name;
        // On failure the written XML is printed to show how keys were laid out.
        EXPECT_EQ(Entries(loaded), c.read) << c.name << "\n" << file.Read();
    }
}

TEST(LocalRegistryXML, LoadingTellsTheListenersAndReadsOnlyBelowTheRegistry)
{
    TempFile file("registry_nested.xml");
    // Elements outside Registry are ignored, and nested B then C yields an empty B plus B.C.
    file.Write("<Config><Before>x</Before><Registry><A>1</A><B><C>2</C></B></Registry><After>y</After></Config>");
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    ASSERT_TRUE(registry.LoadXML(file.Path()));
    EXPECT_EQ(Entries(registry), (LocalRegistry::Values{{"A", "1"}, {"B", ""}, {"B.C", "2"}}));
    // Each key read is reported, parents before children, as {0, key, true}.
    EXPECT_EQ(recorder.Take(), (std::vector<Change>{{0, "A", true}, {0, "B", true}, {0, "B.C", true}}));

    file.Write("<Registry><A>1</A><A>2</A></Registry>");
    ASSERT_TRUE(registry.LoadXML(file.Path()));
    // Reloading first reports the three old keys as removed. A's first occurrence is recorded as
    // {0, A, true} and the duplicate as {1, A, true}, and the later value wins.
    EXPECT_EQ(recorder.Take(), (std::vector<Change>{{2, "A", true},
                                                    {2, "B", true},
                                                    {2, "B.C", true},
                                                    {0, "A", true},
                                                    {1, "A", true}}));
    EXPECT_EQ(registry.GetString("A"), "2");
}

TEST(LocalRegistryXML, FailsWithoutARegistryElement)
{
    TempFile file("registry_none.xml");
    file.Write("<Settings><A>1</A></Settings>");
    LocalRegistry registry;
    registry.SetString("old", "1");
    // Without a Registry element the load fails, but it has already emptied the registry.
    EXPECT_FALSE(registry.LoadXML(file.Path()));
    EXPECT_TRUE(registry.IsEmpty());
}
