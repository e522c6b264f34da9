#include "Data/XML.h"

#include "ViewerRecorder.h"
#include "XMLTestShape.h"

#include <gtest/gtest.h>

#include <string>

using QZ::Strings::XMLElement;

namespace
{
bool LoadText(XML& document, const std::string& text)
{
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// Texts that the markup gives a meaning: comment and CDATA marks, quotes,
// brackets and entities.
const char* const MarkupTexts[] = {
    "!--", "Next!--", "a!--b", "-->", "<!-- x -->", "]]>", "x]]<y", "a[b[1]] > 2", "<![CDATA[x]]>",
    "\"quoted\"", "it's", "'\"'", "<b>", "a < b", "a & b", "&amp;", "&lt;x&gt;", "&#65;",
};

// A window holding two buttons, the first captioned and holding the text.
XML Window(const std::string& text, bool cdata)
{
    XML document;
    auto* window = new XMLElement("Window");
    window->SetAttribute("Title", text);
    auto* next = new XMLElement("Button");
    next->SetAttribute("Caption", text);
    next->SetAttribute("ID", "1");
    if (cdata)
        next->SetCDATA(text);
    else
        next->SetContent(text, false);
    auto* quit = new XMLElement("Button");
    quit->SetAttribute("Caption", "Quit");
    window->AddChild(next);
    window->AddChild(quit);
    document.InsertElement(window);
    return document;
}
}

// Every element, attribute and text reads back as it was written; a CDATA
// section is written as text, so it reads back as plain content.
TEST(XMLRoundTrip, AttributeValuesAndTextsReadBackTheSame)
{
    for (const char* text : MarkupTexts)
    {
        for (bool cdata : {false, true})
        {
            SCOPED_TRACE(std::string(text) + (cdata ? " as CDATA" : ""));
            XML first = Window(text, cdata);
            std::string saved = first.ToString(2);
            XML second;
            ASSERT_TRUE(LoadText(second, saved)) << saved;
            EXPECT_EQ(Shape(second), Shape(Window(text, false)));
            EXPECT_EQ(second.ToString(2), saved);
        }
    }
}

// A comment is written as one comment that holds no "--", whatever its
// text; the reader drops it and keeps the elements behind it.
TEST(XMLRoundTrip, CommentsStayOneComment)
{
    const char* comments[] = {
        "", "--", "-", "ends in -", "---", "a--b--c", "old --> <b>", "-->", "<!-- inner -->", "]]>", "x > y",
    };
    for (const char* comment : comments)
    {
        SCOPED_TRACE(comment);
        XML first = Window("t", false);
        first.AddComment(comment);
        std::string saved = first.ToString(2);
        size_t open = saved.find("<!--");
        ASSERT_NE(open, std::string::npos);
        size_t close = saved.find("-->", open + 4);
        ASSERT_NE(close, std::string::npos);
        EXPECT_EQ(saved.substr(close, 6), "-->\r\n<");
        EXPECT_EQ(saved.substr(open + 4, close - open - 4).find("--"), std::string::npos);
        XML second;
        ASSERT_TRUE(LoadText(second, saved)) << saved;
        EXPECT_EQ(Shape(second), Shape(first));
        EXPECT_EQ(second.CommentCount(), 0u);
    }
}

// A DOCTYPE text reads back whole, or is left out with a log line when the
// reader would end the declaration inside it.
TEST(XMLRoundTrip, DocTypesReadBackWholeOrAreLeftOut)
{
    const std::pair<const char*, bool> docTypes[] = {
        {"root", true},
        {"a -- b", true},
        {"root [<!ELEMENT a (#PCDATA)>]", true},
        {"a [>] b", true},
        {"root SYSTEM \"r.dtd\"", true},
        {"a <b", true},
        {"x > y", false},
        {"a --> b", false},
        {">", false},
        {"a ] b", false},
        {"a [ b", false},
        {"a [x]] > y", false},
    };
    ViewerRecorder viewer;
    for (const auto& [docType, kept] : docTypes)
    {
        SCOPED_TRACE(docType);
        viewer.Clear();
        XML first = Window("t", false);
        first.SetDocType(docType);
        std::string saved = first.ToString(2);
        XML second;
        ASSERT_TRUE(LoadText(second, saved)) << saved;
        EXPECT_EQ(Shape(second), Shape(first));
        EXPECT_EQ(second.DocType(), kept ? docType : "");
        EXPECT_EQ(viewer.ReceivedContaining("XML::ToString DOCTYPE left out"), !kept);
        EXPECT_EQ(first.DocType(), docType);
    }
}

// A section ends only at "]]>": "]]" before "<" or ">" is part of its text.
TEST(XMLRoundTrip, CDATASectionsReadAndWrittenKeepTheirText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a><![CDATA[a[b[1]] > 2]]></a>", "a[b[1]] > 2"},
        {"<a><![CDATA[x]] < y]]></a>", "x]] < y"},
        {"<a><![CDATA[]]]]></a>", "]]"},
        {"<a><![CDATA[]] ]]]></a>", "]] ]"},
        {"<a><![CDATA[-->]]></a>", "-->"},
        {"<a><![CDATA[x]]<b>]]]><![CDATA[>]]></a>", "x]]<b>]>"},
    };
    for (const auto& [text, content] : cases)
    {
        SCOPED_TRACE(text);
        XML first;
        ASSERT_TRUE(LoadText(first, text));
        ASSERT_NE(first.FirstElement(), nullptr);
        EXPECT_TRUE(first.FirstElement()->IsCDATA());
        EXPECT_EQ(first.FirstElement()->Content(false), content);
        XML second;
        ASSERT_TRUE(LoadText(second, first.ToString(2)));
        ASSERT_NE(second.FirstElement(), nullptr);
        EXPECT_EQ(second.FirstElement()->Content(false), content);
    }
}

// An element type or an attribute name that the reader would take for
// another kind of tag, another name or the tag's end is left out with a log
// line; everything else reads back as it was written.
TEST(XMLRoundTrip, NamesThatWouldNotReadBackAreLeftOut)
{
    const std::pair<const char*, bool> types[] = {
        {"a=b", true}, {"a&b", true}, {"a!--b", true}, {"x.y", true}, {"a b", false}, {"a\tb", false},
        {"a\nb", false}, {"a>b", false}, {"<", false}, {"a\"b", false}, {"a'b", false}, {"!--", false},
        {"![CDATA[", false}, {"?x", false}, {"/x", false}, {"x/", false}, {"-->", false},
    };
    const std::pair<const char*, bool> names[] = {
        {"", true}, {"a/", true}, {"/a", true}, {"!--", true}, {"&", true}, {"a b", false}, {"a\tb", false},
        {"a=b", false}, {"a>b", false}, {"-->", false}, {"<", false}, {"\"q\"", false}, {"'q'", false},
        {"a\"b", false},
    };
    ViewerRecorder viewer;
    for (const auto& [type, kept] : types)
    {
        for (bool withContent : {false, true})
        {
            SCOPED_TRACE(std::string(type) + (withContent ? " with content" : ""));
            viewer.Clear();
            XML first = Window("t", false);
            XML expected = Window("t", false);
            auto* odd = new XMLElement(type, withContent ? "c" : "");
            odd->SetAttribute("a", "v");
            odd->AddChild(new XMLElement("Inner"));
            first.FirstElement()->AddChild(odd);
            if (kept)
                expected.FirstElement()->AddChild(odd->Clone());
            XML second;
            std::string saved = first.ToString(2);
            ASSERT_TRUE(LoadText(second, saved)) << saved;
            EXPECT_EQ(Shape(second), Shape(expected));
            EXPECT_EQ(viewer.ReceivedContaining("element left out, its type would not read back"), !kept);
        }
    }
    for (const auto& [name, kept] : names)
    {
        SCOPED_TRACE(name);
        viewer.Clear();
        XML first = Window("t", false);
        XML expected = Window("t", false);
        first.FirstElement()->SetAttribute(name, "v");
        first.FirstElement()->SetAttribute("After", "w");
        if (kept)
            expected.FirstElement()->SetAttribute(name, "v");
        expected.FirstElement()->SetAttribute("After", "w");
        XML second;
        std::string saved = first.ToString(2);
        ASSERT_TRUE(LoadText(second, saved)) << saved;
        EXPECT_EQ(Shape(second), Shape(expected));
        EXPECT_EQ(viewer.ReceivedContaining("attribute left out, its name would not read back"), !kept);
    }
}
