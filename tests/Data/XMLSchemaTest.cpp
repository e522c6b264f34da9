#include "Data/XML.h"
#include "Data/XMLDateTime.h"

#include "TempFile.h"
#include "ViewerRecorder.h"
#include "XMLTestShape.h"
#include "Util/Path.h"

#include <gtest/gtest.h>

#include <direct.h>

#include <memory>
#include <regex>
#include <string>

using QZ::Strings::XMLElement;

namespace
{
bool LoadText(XML& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// Runs with the current folder set to the folder of the temporary files,
// so that includes can name them relatively.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char old[1024];
        m_old = _getcwd(old, sizeof old) ? old : ".";
        EXPECT_EQ(_chdir(folder.c_str()), 0);
    }
    ~CurrentFolder() { _chdir(m_old.c_str()); }

private:
    std::string m_old;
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
    XML strict(true);
    EXPECT_TRUE(strict.IsSchemaAware());
    EXPECT_FALSE(LoadText(strict, "<gadget/>"));
    EXPECT_TRUE(viewer.ReceivedContaining("Unknown element type gadget"));
    EXPECT_TRUE(LoadText(strict, "<?xml version='1.0'?><xs:schema><xs:annotation><xs:documentation/>"
                                 "</xs:annotation></xs:schema>"));

    {
        auto schema = std::make_unique<XML>(true);
        ASSERT_TRUE(LoadText(*schema, Schema));
        EXPECT_TRUE(viewer.ReceivedContaining("AddKnownType item"));
    }
    // The declaring document is gone; the table holds its own copies.
    ASSERT_NE(XML::KnownTypeElement("item"), nullptr);
    EXPECT_EQ(XML::KnownTypeElement("item")->Attribute("name"), "item");
    EXPECT_EQ(XML::KnownTypeElement("xs:schema"), nullptr);
    EXPECT_EQ(XML::KnownTypeElement("unknown"), nullptr);

    XML later(true);
    EXPECT_TRUE(LoadText(later, "<item color='x'><part/></item>"));
    EXPECT_FALSE(later.IsKnownType(nullptr));
    XML open;
    EXPECT_TRUE(LoadText(open, "<anything><at_all/></anything>"));
    EXPECT_TRUE(open.IsKnownType(nullptr));

    std::unique_ptr<XMLElement> built(later.CreateFromSchema("item"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Shape(*built), "item color=red(part size=)");
    EXPECT_EQ(later.CreateFromSchema("nothing"), nullptr);
}

TEST(XMLSchema, IncludesLoadOnceAndStayInTheirFolder)
{
    ViewerRecorder viewer;
    TempFile included("schema-part.xml");
    included.Write("<shared id='1'/>");
    TempFile self("schema-self.xml");
    std::string folder = Path::RemoveFileSpec(included.Path(), "\\/");
    std::string name = Path::FileName(included.Path(), "\\/");
    std::string selfName = Path::FileName(self.Path(), "\\/");
    self.Write("<loop><xs:include schemaLocation='" + selfName + "'/></loop>");
    CurrentFolder current(folder);

    XML first;
    ASSERT_TRUE(LoadText(first, "<doc><xs:include schemaLocation='" + name + "'/></doc>"));
    EXPECT_EQ(Shape(first), "shared id=1 | doc(xs:include schemaLocation=" + name + ")");
    XML second;
    ASSERT_TRUE(LoadText(second, "<doc><xs:include schemaLocation='" + name + "'/></doc>"));
    EXPECT_EQ(Shape(second), "doc(xs:include schemaLocation=" + name + ")");

    XML looping;
    EXPECT_TRUE(looping.Load(std::string(self.Path())));
    XML kept;
    EXPECT_TRUE(LoadText(kept, "<doc><xs:include/><xs:include schemaLocation=''/></doc>"));
    EXPECT_EQ(Shape(kept), "doc(xs:include, xs:include schemaLocation=)");

    const std::string refused[] = {"missing-part.xml", std::string(included.Path()), "..\\" + name, "/" + name,
                                   "sub/../" + name, "./" + name, name + ":x", "CON", "Aux.xml"};
    for (const std::string& location : refused)
    {
        SCOPED_TRACE(location);
        viewer.Clear();
        XML document;
        EXPECT_FALSE(LoadText(document, "<doc><xs:include schemaLocation=\"" + location + "\"/></doc>"));
        EXPECT_TRUE(viewer.ReceivedContaining("xs::include (" + location + ") failed"));
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
}

TEST(XMLSchema, DateTimeText)
{
    std::string text = XMLDateTimeNow();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << text;
}
