/*
 * Checks the XML element tree and its text helpers: entity encoding and decoding, case-insensitive
 * search and replace, attribute storage, indented text output, copying, cloning, iteration, moving
 * and releasing children, and the log dump. Elements own the children passed to AddChild and link
 * them as siblings. XMLElementIterator walks those siblings with Next, or the whole tree in
 * document order with NextDepthFirst. Tests with chains of 100000 elements check that search,
 * copying, writing, walking and destruction do not depend on recursion depth.
 */
#include "Data/XMLElement.h"
#include "Data/XMLElementIterator.h"
#include "Data/XMLText.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace QZ::Strings;

namespace
{
// a(x="1") holding b("t") and c().
std::unique_ptr<XMLElement> SmallTree(XMLElement*& b, XMLElement*& c)
{
    // b and c are allocated with new and handed to a, which frees them with itself. The raw
    // pointers are valid only while a lives.
    auto a = std::make_unique<XMLElement>("a");
    a->SetAttribute("x", "1");
    b = new XMLElement("b", "t");
    c = new XMLElement("c");
    a->AddChild(b);
    a->AddChild(c);
    return a;
}
}

TEST(XMLEntities, DecodeInOnePass)
{
    // Entity names match in any case, and only the five named entities are decoded. Numeric
    // references and names without a closing semicolon stay as written. Decoding is one pass, so
    // "&amp;gt;" gives "&gt;", not ">".
    struct Case
    {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"&lt;&AMP;&Gt;&apos;&quot;", "<&>'\""},
        {"&Amp;", "&"},
        {"&#38;", "&#38;"},
        {"&amp;gt;", "&gt;"},
        {"&amp;amp;", "&amp;"},
        {"a & b", "a & b"},
        {"a &amp b; c", "a &amp b; c"},
        {"tail &", "tail &"},
        {"&unknown; &lt", "&unknown; &lt"},
        {"&&lt;", "&<"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DecodeEntities(c.text), c.decoded) << c.text;
        XMLElement element;
        element.SetCDATA("old");
        // Passing true decodes the text and clears the CDATA mark set just before.
        element.SetContent(c.text, true);
        EXPECT_EQ(element.Content(false), c.decoded) << c.text;
        EXPECT_FALSE(element.IsCDATA());
    }
}

TEST(XMLEntities, EncodeAndDecodeRoundTrip)
{
    // & is encoded too, so a numeric reference survives as text: "&#65;" becomes "&amp;#65;".
    EXPECT_EQ(EncodeEntities("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
    EXPECT_EQ(EncodeEntities("&#65;"), "&amp;#65;");
    // Each text comes back unchanged after encoding and decoding.
    for (std::string text : {"&lt;", "a&amp;b", "<>&'\"", "&#38;&", "plain"})
        EXPECT_EQ(DecodeEntities(EncodeEntities(text)), text);
}

TEST(XMLText, ReplaceAndFind)
{
    // Replacement scans left to right without overlap: the first two letters of "aaa" become "b"
    // and the last "a" stays.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    // Inserted text is not scanned again, so replacing "a" with "aa" ends.
    EXPECT_EQ(ReplaceAll("xax", "a", "aa"), "xaax");
    EXPECT_EQ(ReplaceAllNoCase("aBab", "AB", "-"), "--");
    EXPECT_EQ(FindNoCase("hello World", "WORLD", 0), 6u);
    EXPECT_EQ(FindNoCase("abc", "abcd", 0), std::string::npos);
    // A start past the end gives npos.
    EXPECT_EQ(FindNoCase("abc", "c", 4), std::string::npos);
    // The classic-locale uppercase leaves a byte outside ASCII unchanged.
    EXPECT_EQ(ToUpperClassic('\xe4'), '\xe4');
    EXPECT_TRUE(EqualsNoCase("AnimationID", "animationid"));
    EXPECT_FALSE(EqualsNoCase("Animation", "AnimationID"));
    EXPECT_EQ(TrimChar("  a b  ", ' '), "a b");
    // Every trailing copy of the suffix is removed.
    EXPECT_EQ(TrimSuffix("x\r\n\r\n", "\r\n"), "x");
    EXPECT_EQ(TrimRightChar("x\n\n", '\n'), "x");
    EXPECT_EQ(SubStr("abc", 1), "bc");
    // A start equal to the length gives an empty string.
    EXPECT_EQ(SubStr("abc", 3), "");
}

TEST(XMLElementAttributes, StoredEncodedAnsweredDecoded)
{
    XMLElement element("t");
    element.SetAttribute("a", "x<y");
    EXPECT_EQ(element.Attribute("a"), "x<y");
    // An element without a parent is written with no indent; "<" is stored as "&lt;" and Attribute
    // decodes it back.
    EXPECT_EQ(element.ToString(2), "<t a=\"x&lt;y\" />\r\n");

    element.SetAttribute("b", "2");
    // Setting "a" again replaces its value and keeps its first position.
    element.SetAttribute("a", "3");
    ASSERT_EQ(element.AttributeCount(), 2u);
    EXPECT_EQ(element.AttributeName(0), "a");
    EXPECT_EQ(element.AttributeValue(0), "3");
    EXPECT_EQ(element.AttributeName(1), "b");
    // An out-of-range index gives an empty name and value.
    EXPECT_EQ(element.AttributeName(2), "");
    EXPECT_EQ(element.AttributeValue(2), "");

    element.SetAttribute("name", "lower");
    // Attribute names are case-sensitive.
    EXPECT_FALSE(element.HasAttribute("Name"));
    EXPECT_EQ(element.Attribute("Name"), "");
    element.ClearAttributes();
    EXPECT_EQ(element.AttributeCount(), 0u);
}

// Short lists live inside the element, longer ones in a block of their own;
// values replaced by longer ones move. A plain list of pairs is the model
// through every growth, a copy and a clear.
TEST(XMLElementAttributes, GrowingListsKeepEveryPairInOrder)
{
    XMLElement element("t");
    std::vector<std::pair<std::string, std::string>> model;
    // Mirrors SetAttribute onto the model: an existing name is replaced in place, a new one is
    // appended.
    auto set = [&](const std::string& name, const std::string& value) {
        element.SetAttribute(name, value);
        for (auto& pair : model)
        {
            if (pair.first == name)
            {
                pair.second = value;
                return;
            }
        }
        model.emplace_back(name, value);
    };
    // The element must match the model in count, in order by index, and by lookup by name.
    auto matches = [&](const XMLElement& e) {
        if (e.AttributeCount() != model.size())
            return false;
        for (uint32_t i = 0; i < model.size(); ++i)
        {
            if (e.AttributeName(i) != model[i].first || e.AttributeValue(i) != model[i].second ||
                e.Attribute(model[i].first) != model[i].second)
                return false;
        }
        return true;
    };
    for (int step = 0; step < 300; ++step)
    {
        // The 37 names cycle, so values get replaced. Lengths run from 0 to 22, and every fifth
        // value carries "&\"", which needs encoding.
        std::string name = "n" + std::to_string(step % 37);
        set(name, std::string(size_t(step % 23), char('a' + step % 26)) + (step % 5 == 0 ? "&\"" : ""));
        ASSERT_TRUE(matches(element)) << "step " << step;
    }
    XMLElement copy("u");
    copy.SetAttribute("old", "gone");
    // Assignment replaces the target's attributes: "old" is gone, as the final count of 37 shows.
    copy = element;
    EXPECT_TRUE(matches(copy));
    // Clone(false) still copies every attribute.
    std::unique_ptr<XMLElement> clone(element.Clone(false));
    EXPECT_TRUE(matches(*clone));

    element.ClearAttributes();
    model.clear();
    set("after", "clear");
    EXPECT_TRUE(matches(element));
    // The copy kept its own 37 pairs after the original was cleared.
    EXPECT_EQ(copy.AttributeCount(), 37u);
}

TEST(XMLElementText, WritesIndentedLines)
{
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);
    // A top-level element of a document has depth 1.
    XMLElement document;
    // Indent is the step times the depth below 1: a at depth 1 gets none, and b and c at depth 2
    // get two spaces.
    document.AddChild(a.release());
    EXPECT_EQ(document.FirstChild()->ToString(2),
        "<a x=\"1\">\r\n"
        "  <b>t</b>\r\n"
        "  <c />\r\n"
        "</a>\r\n");

    XMLElement noType;
    noType.SetAttribute("k", "v");
    // With no type, the attributes follow "<" directly.
    EXPECT_EQ(noType.ToString(2), "<k=\"v\" />\r\n");

    XMLElement cdata("d");
    cdata.SetCDATA("x<y");
    // CDATA content is written encoded, so "<" becomes "&lt;".
    EXPECT_EQ(cdata.ToString(0), "<d>x&lt;y</d>\r\n");
    // Content(true) keeps the CDATA markers; false gives the raw text.
    EXPECT_EQ(cdata.Content(true), "![CDATA[x<y]]");
    EXPECT_EQ(cdata.Content(false), "x<y");
}

TEST(XMLElementTree, CopiesAppendAndClonesAreFree)
{
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);

    XMLElement target("old");
    target.AddChild(new XMLElement("kept"));
    // Assignment takes a's type and appends copies of a's children after target's own "kept",
    // giving 3 children.
    target = *a;
    EXPECT_EQ(target.Type(), "a");
    ASSERT_EQ(target.ChildCount(), 3u);
    EXPECT_EQ(target.FirstChild()->Type(), "kept");
    XMLElementIterator second = XMLElementIterator(target.FirstChild()).Next();
    EXPECT_EQ(second->Type(), "b");
    EXPECT_EQ(second->Parent(), &target);
    // The copies are new objects parented to target.
    EXPECT_NE(second.Element(), b);

    // Self-assignment appends nothing.
    target = target;
    EXPECT_EQ(target.ChildCount(), 3u);

    // Clone(false) has no parent and no children but keeps content and attributes.
    std::unique_ptr<XMLElement> shallow(b->Clone(false));
    EXPECT_EQ(shallow->Parent(), nullptr);
    EXPECT_EQ(shallow->Content(false), "t");
    std::unique_ptr<XMLElement> flat(a->Clone(false));
    EXPECT_EQ(flat->ChildCount(), 0u);
    EXPECT_EQ(flat->Attribute("x"), "1");

    // A copy names its original's parent, which does not hold it.
    XMLElement copyOfB(*b);
    EXPECT_EQ(copyOfB.Parent(), a.get());
    EXPECT_EQ(XMLElementIterator(&copyOfB).Next(), XMLElementIterator::End());
}

TEST(XMLElementTree, IteratorsWalkSiblingsAndDocumentOrder)
{
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);
    b->AddChild(new XMLElement("b1"));
    b->FirstChild()->AddChild(new XMLElement("b11"));

    // Next moves to the following sibling. A top-level element and a default iterator have none.
    EXPECT_EQ(XMLElementIterator(b).Next().Element(), c);
    EXPECT_EQ(XMLElementIterator(c).Next(), XMLElementIterator::End());
    EXPECT_EQ(XMLElementIterator(a.get()).Next(), XMLElementIterator::End());
    EXPECT_EQ(XMLElementIterator().Next(), XMLElementIterator::End());

    std::vector<std::string> order;
    // A parent is visited before its children, then its later siblings.
    for (XMLElementIterator it = a.get(); it != XMLElementIterator::End(); it = it.NextDepthFirst())
        order.push_back(it->Type());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b1", "b11", "c"}));

    // Children added while walking are reached.
    std::vector<std::string> seen;
    for (XMLElementIterator it = a->FirstChild(); it != XMLElementIterator::End(); it = it.Next())
    {
        seen.push_back(it->Type());
        // A child appended while walking the siblings is still reached.
        if (seen.size() == 1)
            a->AddChild(new XMLElement("late"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c", "late"}));

    // Removing the first child makes c first and keeps its link to "late".
    a->RemoveChild(b);
    EXPECT_EQ(a->FirstChild(), c);
    EXPECT_EQ(XMLElementIterator(c).Next()->Type(), "late");
}

TEST(XMLElementTree, FindMoveRemove)
{
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);
    b->AddChild(new XMLElement("c", "inner"));
    a->SetType("c");
    // FindByType checks the element itself first.
    EXPECT_EQ(a->FindByType("c"), a.get());
    a->SetType("a");
    // The search is depth-first, so the "c" under b is found before a's own child c.
    EXPECT_EQ(a->FindByType("c")->Content(false), "inner");
    EXPECT_EQ(a->FindByType("none"), nullptr);
    // a is at depth 0, so b's child is at depth 2.
    EXPECT_EQ(b->FirstChild()->Depth(), 2u);

    XMLElement stranger("s");
    // Removing an element that is not a child, or null, changes nothing.
    a->RemoveChild(&stranger);
    a->RemoveChild(nullptr);
    EXPECT_EQ(a->ChildCount(), 2u);

    XMLElement target("t");
    // A null target does nothing. The real move reparents the children and keeps their sibling
    // order.
    a->MoveChildrenTo(nullptr);
    a->MoveChildrenTo(&target);
    EXPECT_EQ(a->ChildCount(), 0u);
    ASSERT_EQ(target.ChildCount(), 2u);
    EXPECT_EQ(b->Parent(), &target);
    EXPECT_EQ(XMLElementIterator(b).Next().Element(), c);

    target.SetAttribute("k", "v");
    target.SetContent("text", false);
    // RemoveAll drops the children and attributes but keeps the content.
    target.RemoveAll();
    EXPECT_EQ(target.ChildCount(), 0u);
    EXPECT_EQ(target.AttributeCount(), 0u);
    EXPECT_EQ(target.Content(false), "text");
}

TEST(XMLElementTree, ReleasedChildrenAreFreeAndKeepTheirSubtrees)
{
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);
    b->AddChild(new XMLElement("d"));
    // The released children are taken over by the caller, who wraps them at once. Each comes back
    // detached, at depth 0 with no sibling, and keeps its own children.
    std::vector<XMLElement*> released = a->ReleaseChildren();
    std::vector<std::unique_ptr<XMLElement>> owned(released.begin(), released.end());
    EXPECT_EQ(a->ChildCount(), 0u);
    EXPECT_EQ(a->FirstChild(), nullptr);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0], b);
    EXPECT_EQ(released[1], c);
    for (XMLElement* child : released)
    {
        EXPECT_EQ(child->Parent(), nullptr);
        EXPECT_EQ(child->Depth(), 0u);
        EXPECT_EQ(XMLElementIterator(child).Next(), XMLElementIterator::End());
    }
    ASSERT_EQ(b->ChildCount(), 1u);
    EXPECT_EQ(b->FirstChild()->Parent(), b);
    // A second release finds nothing.
    EXPECT_EQ(a->ReleaseChildren().size(), 0u);
}

TEST(XMLElementTree, DeepTreesCostNoStack)
{
    const int depth = 100000;
    auto top = std::make_unique<XMLElement>("e");
    XMLElement* inner = top.get();
    // The chain is built in a loop, each new element becoming the parent of the next.
    for (int i = 1; i < depth; ++i)
    {
        auto* child = new XMLElement("e");
        inner->AddChild(child);
        inner = child;
    }
    inner->SetType("leaf");
    // Depth counts from the top at 0, so the innermost is 99999.
    EXPECT_EQ(inner->Depth(), static_cast<uint32_t>(depth - 1));
    EXPECT_EQ(top->FindByType("leaf"), inner);

    std::unique_ptr<XMLElement> copy(top->Clone(true));
    XMLElement assigned;
    assigned = *copy;
    std::string text = copy->ToString(0);
    // With step 0 nothing is indented. Each of the 99999 e elements writes "<e>\r\n" (5 bytes) and
    // "</e>\r\n" (6), and the leaf writes "<leaf />\r\n" (10), so 99999 * 11 + 10 bytes, with the
    // leaf right after the 99999 opening lines.
    EXPECT_EQ(text.size(), static_cast<size_t>(depth - 1) * 11 + 10);
    EXPECT_EQ(text.find("<leaf />\r\n</e>\r\n"), static_cast<size_t>(depth - 1) * 5);
    int steps = 0;
    for (XMLElementIterator it = copy.get(); it != XMLElementIterator::End(); it = it.NextDepthFirst())
        ++steps;
    // The walk visits all 100000 elements.
    EXPECT_EQ(steps, depth);
    // Both chains are destroyed here, inside the test body.
    top.reset();
    copy.reset();
}

TEST(XMLElementDump, LogsEachElementWithItsAddress)
{
    ViewerRecorder viewer;
    XMLElement* b;
    XMLElement* c;
    auto a = SmallTree(b, c);
    a->Dump(">");
    char address[64];
    // Formats the address with %p, in the form the dump is matched against.
    std::snprintf(address, sizeof address, "Element b (%p)", static_cast<void*>(b));
    EXPECT_TRUE(viewer.ReceivedContaining(address));
    EXPECT_TRUE(viewer.ReceivedContaining("   Content t"));
    EXPECT_TRUE(viewer.ReceivedContaining(" x=1"));
    EXPECT_TRUE(viewer.ReceivedContaining("/Element c"));
    // One message is the prefix, two spaces and a newline, compared with its terminating zero byte
    // for 5 bytes in all.
    EXPECT_TRUE(viewer.Received(std::string(">  \n", 5)));
}
