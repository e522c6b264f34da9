/*
 * Tests the XML reader and writer against exact expectations. Reader cases load text through
 * LoadFromMemory and compare Shape of the result with an expected tree. In those trees braces hold
 * content, parentheses hold children, '|' separates roots and a trailing '!' marks an element read
 * as CDATA. A failing load must return false, log the given message through ViewerRecorder and
 * leave an empty tree. Writer cases check the exact text of ToString(2): header, DOCTYPE,
 * comments, two-space indentation, "\r\n" line ends and escaped entities. They also check that
 * saving and loading by narrow path, wide path and stream give the same tree.
 */
#include "Data/XML.h"

#include "Data/FileStream.h"
#include "TempFile.h"
#include "ViewerRecorder.h"
#include "XMLTestShape.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using QZ::Strings::XMLElement;

namespace
{
// The length is passed so that embedded NUL bytes, as in the "x\0y" case, reach the reader.
bool LoadText(XML& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// Builds UTF-16 input: the bytes FF FE, then each 16-bit unit low byte first.
std::string Utf16(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}
}

TEST(XMLReader, DocumentsGiveResultMessageAndTree)
{
    // Among the cases, a later root replaces an earlier one, as "<a/><c/>" gives c. Text before
    // and between declarations is skipped. Trailing "\r\n\r\n" and "  \r\n" pass, while "\r\n  "
    // fails like any stray text.
    struct Case
    {
        std::string text;
        bool loads;
        const char* message; // logged on failure
        // Every failing case expects an empty tree, so no part of a failed load is kept.
        std::string tree;
    } cases[] = {
        {"<AssetProject/>", true, "", "AssetProject"},
        {"<AssetProject Version=\"2\" />\r\n", true, "", "AssetProject Version=2"},
        {"<a><b/></a><c>second</c>", true, "", "c{second}"},
        {"<a/><c/>", true, "", "c"},
        {"<a></a>\r\n\r\n", true, "", "a"},
        {"<a></a>  \r\n", true, "", "a"},
        {"<a></a>\r\n  ", false, "TempTag Content is not empty", ""},
        {"<a></a>x", false, "TempTag Content is not empty", ""},
        {"<a/>x", false, "TempTag Content is not empty", ""},
        {"before<?xml version='1.0'?>text<a>t</a>", true, "", "a{t}"},
        {"<a></b>", false, "mismatching closed tag! (a != b)", ""},
        {"<a><b></a>", false, "mismatching closed tag! (b != a)", ""},
        {"<a><![CDATA[x<y>&amp;]]]></a>", true, "", "a{x<y>&amp;]}!"},
        {"<a>kept<![CDATA[too]]></a>", true, "", "a{kepttoo}"},
        {"<![CDATA[x]]>", false, "XML::ParseTag CDATA without enclosing element", ""},
        {"<a v=\"it's\" w='say \"hi\"' />", true, "", "a v=it's w=say \"hi\""},
        {"<a v=\"x>y\" />", false, "Parse error - no closing '\"'", ""},
        {"<a v=\"x<y\" />", false, "Parse Error: Tag not closed a v=\"x", ""},
        {"<a v=\"&amp;lt;\" w=plain/>", true, "", "a v=&lt; w=plain"},
        {"<!-- head --><a>t<!-- in -->u</a><!-- tail -->", true, "", "a{tu}"},
        {"<!DOCTYPE note [<!ELEMENT a (#PCDATA)>]><a/>", true, "", "a"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<a/>", true, "", "a"},
        {"<?php echo?><a/>", false, "XML::ParseTag no xml signature", ""},
        {"<a><></a>", false, "XML::ParseTag empty tag", ""},
        {"<a b></a>", false, "no param set (kein '=') ", ""},
        {"<a  b=\"1\"></a>", false, "no param set ('=' zuweit weg)", ""},
        {"<a b =\"1\"></a>", false, "no param set ('=' zuweit weg)", ""},
        {"<a x=1 b c=2></a>", false, "no param set ('=' zuweit weg)", ""},
        {"<a x=1 b></a>", false, "no param set (kein '=') ", ""},
        {"<a x=\"10\"\r\n   y=\"20\"\n/>", true, "", "a x=10 y=20"},
        {"<a\n  x='1'\t\ty=2 \n z=\"3\"\n>t</a\r\n>", true, "", "a x=1 y=2 z=3{t}"},
        {"<a x=\"two\nlines\"\n/>", true, "", "a x=two\nlines"},
        {"<a x=1\n\nb></a>", false, "no param set (kein '=') ", ""},
        {"<a>", false, "TempTag Content is not empty", ""},
        {"</a>", false, "TempTag Content is not empty", ""},
        {"<a>  one line  </a>", true, "", "a{one line}"},
        {"<a>\r\n  own line\r\n</a>", true, "", "a{\r\n  own line}"},
        {"<a>x &amp;amp; <b/> y &amp;gt;</a>", true, "", "a{x &amp;y &gt;}(b)"},
        {"<a>a & b</a>", true, "", "a{a & b}"},
        {"<a>x\0y</a>"s, true, "", "a{x\0y}"s},
        {"", true, "", ""},
        {Utf16(u"<a v='\u0141'>x</a>"), true, "", "a v=A{x}"},
        {"\xFF\xFE", true, "", ""},
    };
    ViewerRecorder viewer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        viewer.Clear();
        XML document;
        EXPECT_EQ(LoadText(document, c.text), c.loads);
        // The tree is checked for failing loads too, which proves that they leave nothing behind.
        EXPECT_EQ(Shape(document), c.tree);
        if (!c.loads)
        {
            // The message is checked only on failure; passing cases carry an empty message.
            EXPECT_TRUE(viewer.ReceivedContaining(c.message));
        }
    }
}

// A comment ends only at "-->"; every CDATA section and run of text joins
// the content in document order, runs tidied and decoded, sections as they are.
TEST(XMLReader, CommentsAndCDATASectionsKeepTheDocumentInOrder)
{
    // Runs of text are trimmed and decoded while sections keep their spaces. For example, "t
    // <![CDATA[1]]> u <![CDATA[2]]> v" gives t1u2v, and " x " stays padded. The '!' appears only
    // when no text run has content, so an empty section alone gives "a!" but one between t and u
    // does not.
    const std::pair<std::string, std::string> cases[] = {
        {"<!-- x > <b> --><a>t</a>", "a{t}"},
        {"<!-- -- > <b> -- --><a>t</a>", "a{t}"},
        {"<!----><a>t</a>", "a{t}"},
        {"<r><a/><!-- x > y --><b/></r>", "r(a, b)"},
        {"<r><a/><!-- -- > -- --><b/></r>", "r(a, b)"},
        {"<a>t<!-- 1 > 2 -->u</a>", "a{tu}"},
        {"<a>t<!-- <b> -- x --->u</a>", "a{tu}"},
        {"<a>t<!-- [ > -->u</a>", "a{tu}"},
        {"<a>t</a><!-- > -->\r\n", "a{t}"},
        {"<a><![CDATA[x]]><![CDATA[y]]></a>", "a{xy}!"},
        {"<a><![CDATA[1]]><![CDATA[2]]><![CDATA[3]]></a>", "a{123}!"},
        {"<a>\r\n  <![CDATA[x]]>\r\n  <![CDATA[y]]>\r\n</a>", "a{xy}!"},
        {"<a>  <![CDATA[ x ]]>  </a>", "a{ x }!"},
        {"<a>t<![CDATA[<c>]]>u</a>", "a{t<c>u}"},
        {"<a>&amp;<![CDATA[&amp;]]>&lt;</a>", "a{&&amp;<}"},
        {"<a>t <![CDATA[1]]> u <![CDATA[2]]> v</a>", "a{t1u2v}"},
        {"<a><![CDATA[]]></a>", "a!"},
        {"<a>t<![CDATA[]]>u</a>", "a{tu}"},
        {"<a><![CDATA[x]]><b/>y</a>", "a{xy}(b)"},
        {"<r><a><![CDATA[1]]></a><![CDATA[2]]></r>", "r{2}!(a{1}!)"},
        {"<a><![CDATA[<!-- kept -->]]></a>", "a{<!-- kept -->}!"},
    };
    for (const auto& [text, tree] : cases)
    {
        SCOPED_TRACE(text);
        XML document;
        EXPECT_TRUE(LoadText(document, text));
        EXPECT_EQ(Shape(document), tree);
        // Comments inside the body are dropped, not stored with the document's own comments.
        EXPECT_EQ(document.CommentCount(), 0u);
    }
}

// Only a tag that begins with "!--" is a comment: an element keeps every
// attribute, whatever its value holds.
TEST(XMLReader, ElementTagsHoldingCommentMarksAreElements)
{
    // Comment marks inside a quoted value, or "--" and "!-" at the start of one, leave the tag an
    // element.
    const std::pair<std::string, std::string> cases[] = {
        {"<f k=\"!--\">text</f>", "f k=!--{text}"},
        {"<a c=\"a!--b\">t</a>", "a c=a!--b{t}"},
        {"<Window><Button Caption=\"Next!--\"/><Button Caption=\"Quit\"/></Window>",
         "Window(Button Caption=Next!--, Button Caption=Quit)"},
        {"<a\n  c='!--'\n  d=\"x !-- y\"\n/>", "a c=!-- d=x !-- y"},
        {"<a k='!--'><!-- <b k=\"!--\"> --></a>", "a k=!--"},
        {"<r><a k=\"--\"/><b k=\"!-\"/></r>", "r(a k=--, b k=!-)"},
    };
    for (const auto& [text, tree] : cases)
    {
        SCOPED_TRACE(text);
        XML document;
        EXPECT_TRUE(LoadText(document, text));
        EXPECT_EQ(Shape(document), tree);
    }
    XML tags;
    // Tags fed one at a time: the "!--" tag is dropped as a comment, a opens, b/ becomes its child
    // and /a closes it, giving one root.
    for (const char* tag : {"!-- alone --", "a k='!--'", "b/", "/a"})
        EXPECT_TRUE(tags.ParseTag(tag)) << tag;
    EXPECT_EQ(Shape(tags), "a k=!--(b)");
}

// A name read again in a tag replaces its value in place, however many
// attributes the tag holds and in either form of tag; runs of text between
// many comments join in order.
TEST(XMLReader, ManyAttributesAndRunsKeepTheirOrder)
{
    // Each count runs twice: with spaces, which the trace calls the simple form, and with line
    // breaks, the general form.
    for (int count : {3, 17, 500})
    {
        for (const char* blank : {" ", "\n"})
        {
            SCOPED_TRACE(std::to_string(count) + (*blank == ' ' ? " simple" : " general"));
            std::string text = "<a";
            std::string tree = "a";
            for (int i = 0; i < count; ++i)
            {
                std::string name = "k" + std::to_string(i);
                text += blank + name + "=\"" + std::to_string(i) + "\"";
                // For count 3 with spaces, the text is <a k0="0" k1="1" k2="2" k0='again'
                // k2="&lt;last&gt;" />. The expected tree is "a k0=again k1=1 k2=<last>": the
                // repeated names keep their first place, take the later value, and have it
                // decoded.
                tree += " " + name + "=" + (i == 0 ? "again" : i == count - 1 ? "<last>" : std::to_string(i));
            }
            text += blank + "k0='again'"s + blank + "k" + std::to_string(count - 1) + "=\"&lt;last&gt;\" />";
            XML document;
            EXPECT_TRUE(LoadText(document, text));
            EXPECT_EQ(Shape(document), tree);
        }
    }
    // Each of the 1000 digits is followed by a comment, and the content must be the 1000 digits in
    // order.
    std::string text = "<a>";
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i % 10) + "<!-- " + std::to_string(i) + " -->";
    text += "</a>";
    std::string content;
    for (int i = 0; i < 1000; ++i)
        content += std::to_string(i % 10);
    XML document;
    EXPECT_TRUE(LoadText(document, text));
    EXPECT_EQ(Shape(document), "a{" + content + "}");
}

TEST(XMLReader, DeclarationDocTypeAndFind)
{
    XML document;
    ASSERT_TRUE(LoadText(document,
        "<?xml version='1.0'?><!DOCTYPE root SYSTEM \"r.dtd\">"
        "<root><x id='1'><y id='2'/></x><y id='3'/></root>"));
    EXPECT_EQ(document.DocType(), "root SYSTEM \"r.dtd\"");
    // The nested y with id 2 is found before its later sibling with id 3, so the search enters
    // children before moving on to later siblings.
    EXPECT_EQ(document.FindElement("y")->Attribute("id"), "2");
    // The root itself is a candidate for the search.
    EXPECT_EQ(document.FindElement("root"), document.FirstElement());
    EXPECT_EQ(document.FindElement("z"), nullptr);

    document.Clear();
    EXPECT_EQ(document.FirstElement(), nullptr);
    EXPECT_EQ(document.DocType(), "");
    // With no root, ToString writes nothing, not even the header line.
    EXPECT_EQ(document.ToString(2), "");
}

TEST(XMLReader, FailedLoadLeavesTheDocumentCleared)
{
    XML document;
    ASSERT_TRUE(LoadText(document, "<a/>"));
    EXPECT_FALSE(LoadText(document, "<b><c></b>"));
    // The failed load also removed the root kept from the earlier successful load.
    EXPECT_EQ(document.FirstElement(), nullptr);
    // A null buffer with a nonzero length fails instead of being read.
    EXPECT_FALSE(document.LoadFromMemory(nullptr, 3));
}

// Outside a load the document owns each root as soon as its tag is read.
TEST(XMLReader, TagsParsedOnTheirOwnJoinTheDocument)
{
    XML document;
    for (const char* tag : {"a k='v'", "b/", "/a", "c/"})
        EXPECT_TRUE(document.ParseTag(tag)) << tag;
    // Unlike a load, where a later root replaces an earlier one, tags parsed one at a time keep
    // both roots a and c.
    EXPECT_EQ(Shape(document), "a k=v(b) | c");
    document.Clear();
    EXPECT_EQ(document.FirstElement(), nullptr);
}

TEST(XMLWriter, WritesHeaderDocTypeCommentsAndElements)
{
    EXPECT_EQ(XML::HeaderLine(), "<?xml version='1.0' encoding='ISO-8859-1'?>");
    EXPECT_EQ(XML::LineEnd(), "\r\n");
    XML document;
    document.SetDocType("root");
    document.AddComment("made here");
    auto* root = new XMLElement("root");
    // Both kinds of quote in a value are written as entities, so the double-quoted attribute reads
    // back whole.
    root->SetAttribute("q", "a\"b'c");
    auto* item = new XMLElement("item");
    item->SetContent("1 < 2 & 3", false);
    root->AddChild(item);
    auto* data = new XMLElement("data");
    // A CDATA section is written as escaped text, so "<raw>" comes out as "&lt;raw&gt;".
    data->SetCDATA("<raw>");
    root->AddChild(data);
    document.InsertElement(root);
    EXPECT_EQ(document.ToString(2),
        "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
        "<!DOCTYPE root>\r\n"
        "<!-- made here -->\r\n"
        "<root q=\"a&quot;b&apos;c\">\r\n"
        "  <item>1 &lt; 2 &amp; 3</item>\r\n"
        "  <data>&lt;raw&gt;</data>\r\n"
        "</root>\r\n");
    EXPECT_EQ(document.CommentCount(), 1u);
    EXPECT_EQ(document.Comment(0), "made here");
    // An index past the end gives an empty comment.
    EXPECT_EQ(document.Comment(1), "");
    // An index past the end is ignored; only the removal of index 0 changes the count.
    document.RemoveComment(5);
    document.RemoveComment(0);
    EXPECT_EQ(document.CommentCount(), 0u);
}

TEST(XMLWriter, SaveAndLoadRoundTrips)
{
    const char* texts[] = {
        "<a/>",
        "<root k=\"&lt;&amp;&gt;&apos;&quot;\"><x>t &amp;amp; u</x><y a='1' b='2'><z/></y></root>",
        "<p>text<q>inner</q></p>",
        "<n v=\"&#38;\">&#65;</n>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        XML first;
        ASSERT_TRUE(LoadText(first, text));
        std::string saved = first.ToString(2);
        XML second;
        ASSERT_TRUE(LoadText(second, saved));
        EXPECT_EQ(Shape(second), Shape(first));
        // The second text must equal the first saved text, so one pass through the writer already
        // gives its final form.
        EXPECT_EQ(second.ToString(2), saved);
    }
}

// The writer keeps the content that comments and CDATA sections leave; it
// writes sections as text, so they read back as plain content.
TEST(XMLWriter, CommentsAndCDATASurviveTheRoundTripAsContent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a><![CDATA[<x> & ]]><![CDATA[&amp;]]></a>", "a{<x> & &amp;}"},
        {"<r><!-- -- > --><a>t<![CDATA[1]]>u</a><b><![CDATA[2]]><![CDATA[3]]></b></r>", "r(a{t1u}, b{23})"},
        {"<a>x<!-- > -->y<![CDATA[]]>z</a>", "a{xyz}"},
    };
    for (const auto& [text, tree] : cases)
    {
        SCOPED_TRACE(text);
        XML first;
        ASSERT_TRUE(LoadText(first, text));
        std::string saved = first.ToString(2);
        XML second;
        ASSERT_TRUE(LoadText(second, saved));
        EXPECT_EQ(Shape(second), tree);
        EXPECT_EQ(second.ToString(2), saved);
    }
}

TEST(XMLWriter, FilesByNarrowAndWidePath)
{
    TempFile file("xml-roundtrip.xml");
    XML empty;
    file.Write("keep");
    // Saving a document with no root fails and leaves the file's old text in place.
    EXPECT_FALSE(empty.Save(std::string(file.Path())));
    EXPECT_EQ(file.Read(), "keep");

    XML document;
    ASSERT_TRUE(LoadText(document, "<a b='1'><c>d</c></a>"));
    ASSERT_TRUE(document.Save(std::string(file.Path())));
    EXPECT_EQ(file.Read(), XML::Header() + "<a b=\"1\">\r\n  <c>d</c>\r\n</a>\r\n");

    XML narrow;
    EXPECT_TRUE(narrow.Load(std::string(file.Path())));
    EXPECT_EQ(Shape(narrow), "a b=1(c{d})");
    std::string path = file.Path();
    XML wide;
    EXPECT_TRUE(wide.Load(std::wstring(path.begin(), path.end())));
    EXPECT_EQ(Shape(wide), "a b=1(c{d})");
    QZ::IO::FileStream stream(file.Path(), 1);
    XML fromStream;
    EXPECT_TRUE(fromStream.Load(stream));
    // After the load the stream is no longer good, as the whole file has been read from it.
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(Shape(fromStream), "a b=1(c{d})");

    XML missing;
    EXPECT_FALSE(missing.Load(std::string(file.Path()) + ".none"));
    QZ::IO::FileStream closed;
    // A default-constructed stream is not open, so saving to it fails.
    EXPECT_FALSE(document.Save(closed));
}
