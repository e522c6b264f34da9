/*
 * Tests schema-aware loading and xs:include handling. A strict document refuses element types it
 * does not know until a schema declares them. The declared types go into a table shared by the
 * whole process, which outlives the declaring document, and CreateFromSchema builds default
 * elements from it. An included file's root is placed ahead of the including root, and a location
 * already included adds nothing to a later document. Refused locations fail the whole load with a
 * log line and leave no root. Relative locations resolve beside a loaded file, or in the game
 * folder for text read from memory, whatever the current folder. Because the table and the record
 * of includes outlive each test, each test uses file names no other test includes.
 */
#include "Data/XML.h"
#include "Data/XMLDateTime.h"

#include "CurrentFolder.h"
#include "TempFile.h"
#include "ViewerRecorder.h"
#include "XMLTestShape.h"
#include "Util/AppPath.h"
#include "Util/Path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using QZ::Strings::XMLElement;

namespace
{
// Passes the length explicitly, so locations holding a NUL byte reach the reader whole rather than
// ending at the first NUL.
bool LoadText(XML& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// A file in the game folder, where the includes of a document read from
// memory resolve; deleted when the object goes.
class GameFolderFile
{
public:
    // The name goes in as a "%s" argument, so a '%' in it is never read as a format directive.
    GameFolderFile(const std::string& name, const std::string& text) : m_path(AppPathString("%s", name.c_str()))
    {
        // Binary mode writes the text byte for byte. The temporary stream closes at the end of
        // this statement, so the file is complete before any load reads it.
        std::ofstream(m_path, std::ios::binary) << text;
    }
    // The result of the delete is ignored, so a file that is already gone does not disturb the
    // test.
    ~GameFolderFile() { DeleteFileA(m_path.c_str()); }
    // Copying is deleted so that only one object ever deletes a given file.
    GameFolderFile(const GameFolderFile&) = delete;
    GameFolderFile& operator=(const GameFolderFile&) = delete;

private:
    std::string m_path;
};

const char* Schema =
    "<xs:schema>"
    "<xs:simpleType name=\"colorType\"><xs:restriction base=\"xs:string\">"
    "<xs:enumeration value=\"red\"/><xs:enumeration value=\"blue\"/></xs:restriction></xs:simpleType>"
    "<xs:simpleType name=\"plainType\"><xs:restriction/></xs:simpleType>"
    "<xs:element name=\"item\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"part\"><xs:complexType><xs:attribute name=\"size\" type=\"plainType\"/>"
    "</xs:complexType></xs:element>"
    "</xs:sequence><xs:attribute name=\"color\" type=\"colorType\"/></xs:complexType></xs:element>"
    "</xs:schema>";
}

TEST(XMLSchema, DeclaredTypesAreKnownToLaterDocuments)
{
    ViewerRecorder viewer;
    // Passing true makes the document schema-aware. Until a schema declares gadget, its load fails
    // and logs the unknown type.
    XML strict(true);
    EXPECT_TRUE(strict.IsSchemaAware());
    EXPECT_FALSE(LoadText(strict, "<gadget/>"));
    EXPECT_TRUE(viewer.ReceivedContaining("Unknown element type gadget"));
    // An xs:schema document holding only an annotation loads in a strict document even though it
    // declares nothing.
    EXPECT_TRUE(LoadText(strict, "<?xml version='1.0'?><xs:schema><xs:annotation><xs:documentation/>"
                                 "</xs:annotation></xs:schema>"));

    {
        // Scoped so that the schema document is destroyed before the lookups below read the table.
        auto schema = std::make_unique<XML>(true);
        ASSERT_TRUE(LoadText(*schema, Schema));
        EXPECT_TRUE(viewer.ReceivedContaining("AddKnownType item"));
    }
    // The declaring document is gone; the table holds its own copies.
    ASSERT_NE(XML::KnownTypeElement("item"), nullptr);
    EXPECT_EQ(XML::KnownTypeElement("item")->Attribute("name"), "item");
    // Only names declared by xs:element enter the table; the xs:schema root itself does not.
    EXPECT_EQ(XML::KnownTypeElement("xs:schema"), nullptr);
    EXPECT_EQ(XML::KnownTypeElement("unknown"), nullptr);

    XML later(true);
    // Loads even though 'x' is not one of the enumerated colors, so loading checks element types
    // but not attribute values.
    EXPECT_TRUE(LoadText(later, "<item color='x'><part/></item>"));
    // Given a null element, a schema-aware document answers false and a plain one answers true.
    EXPECT_FALSE(later.IsKnownType(nullptr));
    XML open;
    EXPECT_TRUE(LoadText(open, "<anything><at_all/></anything>"));
    EXPECT_TRUE(open.IsKnownType(nullptr));

    // The caller owns the returned element.
    std::unique_ptr<XMLElement> built(later.CreateFromSchema("item"));
    ASSERT_NE(built, nullptr);
    // The enumeration's first value, red, becomes color's default; plainType gives size an empty
    // value.
    EXPECT_EQ(Shape(*built), "item color=red(part size=)");
    EXPECT_EQ(later.CreateFromSchema("nothing"), nullptr);
}

TEST(XMLSchema, IncludesLoadOnceAndStayInTheirFolder)
{
    ViewerRecorder viewer;
    const std::string name = "schema-part.xml";
    GameFolderFile included(name, "<shared id='1'/>");
    TempFile self("schema-self.xml");
    std::string selfName = Path::FileName(self.Path(), "\\/");
    self.Write("<loop><xs:include schemaLocation='" + selfName + "'/></loop>");

    XML first;
    ASSERT_TRUE(LoadText(first, "<doc><xs:include schemaLocation='" + name + "'/></doc>"));
    // The included file's root comes first and the xs:include element stays as a child of doc.
    EXPECT_EQ(Shape(first), "shared id=1 | doc(xs:include schemaLocation=" + name + ")");
    XML second;
    ASSERT_TRUE(LoadText(second, "<doc><xs:include schemaLocation='" + name + "'/></doc>"));
    // A second document including the same location gets no second copy of shared.
    EXPECT_EQ(Shape(second), "doc(xs:include schemaLocation=" + name + ")");

    XML looping;
    // The file includes itself; the load still ends and succeeds instead of recursing.
    EXPECT_TRUE(looping.Load(std::string(self.Path())));
    XML kept;
    // An xs:include with no location, or an empty one, stays a plain child and raises no error.
    EXPECT_TRUE(LoadText(kept, "<doc><xs:include/><xs:include schemaLocation=''/></doc>"));
    EXPECT_EQ(Shape(kept), "doc(xs:include, xs:include schemaLocation=)");

    // Refused: a missing file, an absolute or rooted path, any "." or ".." segment (even one that
    // stays inside the folder), a ':' and device names in any case, with or without an extension.
    const std::string refused[] = {"missing-part.xml", AppPathString("%s", name.c_str()), "..\\" + name, "/" + name,
                                   "sub/../" + name, "./" + name, name + ":x", "CON", "Aux.xml"};
    for (const std::string& location : refused)
    {
        SCOPED_TRACE(location);
        viewer.Clear();
        XML document;
        EXPECT_FALSE(LoadText(document, "<doc><xs:include schemaLocation=\"" + location + "\"/></doc>"));
        EXPECT_TRUE(viewer.ReceivedContaining("xs::include (" + location + ") failed"));
        // A refused include leaves the document with no root at all, not just without the included
        // part.
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
}

TEST(XMLSchema, DateTimeText)
{
    std::string text = XMLDateTimeNow();
    // Requires four-digit year, seconds and a signed hours-and-minutes offset, so fractional
    // seconds or a trailing "Z" would fail the match.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << text;
}

// A NUL byte or another control character in the location is refused with
// its reason before anything is opened: the open would see the name only up
// to the NUL, here a file that exists or a device.
TEST(XMLSchema, IncludesHoldingAControlCharacterAreRefused)
{
    // This file exists, so a location cut off at the NUL would open it. A failing load therefore
    // shows that the refusal comes before any open.
    GameFolderFile cut("schema-cut.xml", "<cut/>");
    const struct
    {
        std::string location;
        const char* shown;
        const char* reason;
    } cases[] = {
        {std::string("schema-cut.xml\0.xsd", 19), "schema-cut.xml", "NUL byte"},
        {std::string("NUL\0.xsd", 8), "NUL", "NUL byte"},
        {std::string("COM1\0", 5), "COM1", "NUL byte"},
        {"schema-cut.xml\x01", "schema-cut.xml\x01", "control character"},
    };
    ViewerRecorder viewer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        viewer.Clear();
        XML document;
        const std::string text = "<doc><xs:include schemaLocation='" + c.location + "'/></doc>";
        EXPECT_FALSE(LoadText(document, text));
        EXPECT_EQ(document.FirstElement(), nullptr);
        // The log shows the location only up to a NUL byte, but shows a \x01 location whole.
        const std::string line = std::string("xs::include (") + c.shown + ") failed: " + c.reason;
        const std::vector<std::string> messages = viewer.Messages();
        // Exactly one matching line is expected, so the refusal is logged once per load.
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& message) { return message.find(line) != std::string::npos; }),
                  1);
    }
}

// Started from another folder that holds a file of the same name, a document
// read from memory includes from the game folder and a document read from a
// file from its own folder.
TEST(XMLSchema, IncludesResolveInTheDocumentsFolderWhateverTheCurrentFolder)
{
    TempFile elsewhere("schema-home.xml");
    elsewhere.Write("<decoy/>");
    // A file with the same name exists in the temporary folder as a decoy, so a hit on it would
    // show resolution against the current folder.
    GameFolderFile home("schema-home.xml", "<home/>");
    TempFile part("schema-beside.xml");
    part.Write("<beside/>");
    const std::string partName = Path::FileName(part.Path(), "\\/");
    // A decoy beside the game folder under the part's name catches a file document that resolves
    // in the game folder instead of its own.
    GameFolderFile decoy(partName, "<decoy/>");
    TempFile named("schema-named.xml");
    named.Write("<doc><xs:include schemaLocation='" + partName + "'/></doc>");

    {
        // Within this block the current folder is the decoy's folder, yet the memory document
        // still takes home from the game folder.
        CurrentFolder current(Path::RemoveFileSpec(elsewhere.Path(), "\\/"));
        XML fromMemory;
        ASSERT_TRUE(LoadText(fromMemory, "<doc><xs:include schemaLocation='schema-home.xml'/></doc>"));
        EXPECT_EQ(Shape(fromMemory), "home | doc(xs:include schemaLocation=schema-home.xml)");
    }
    {
        // Here the current folder is the game folder, yet the file document still takes the part
        // beside it.
        CurrentFolder current(AppPathString("%s", ""));
        XML fromFile;
        ASSERT_TRUE(fromFile.Load(std::string(named.Path())));
        EXPECT_EQ(Shape(fromFile), "beside | doc(xs:include schemaLocation=" + partName + ")");
    }
}
