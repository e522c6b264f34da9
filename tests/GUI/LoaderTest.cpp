/*
 * Tests the GUI loader, which reads templates from an XML document and builds components from
 * them, taking captions from a text table and from bracketed registry keys, colours from Color
 * attributes and skin sections from an asset loader. The fixture fills a two-language table, sets
 * Music.Volume in the registry, registers a fake asset loader holding one image section, and
 * parses the shared Document. Each test calls SetDocument or LoadDocument before CreateComponent
 * or CreateComponentById, may attach the result to the singleton root, and checks captions,
 * colours, live bindings and logged messages. Malformed, deep, huge and randomly mutated input
 * must either fail or build and draw without crashing.
 */
#include "Data/LocalRegistry.h"
#include "Data/MemoryStream.h"
#include "Data/SimpleTable.h"
#include "Data/XML.h"
#include "App/RenderFrame.h"
#include "FakeAssets.h"
#include "GUI/Loader.h"
#include "GUI/SystemColors.h"
#include "GUITestSupport.h"
#include "ViewerRecorder.h"

#include <map>
#include <random>

namespace
{
// Colour attributes cover eight, six, non-hexadecimal and ten-digit values. The child of class
// Nope is not registered, and the last child's ID does not fit 32 bits.
const char* const Document = R"(<Group TextTable="GUI" Color.WINDOW="FF112233" Color.MENU="112233" Color.SCROLLBAR="zz" Color.BACKGROUND="" Color.MENUTEXT="#" Color.WINDOWTEXT="123456789A" CustomSection.Button="Button" CustomSection.ButtonPushed="Missing">
  <GUIDocument>
    <Component Caption="Menu" Class="Screen" W="800" H="600">
      <Child Class="GUI.Component" X="10" Y="10" W="100" H="20" ID="1" Flags="4096"/>
      <Child Class="GUI.Component" X="10" Y="40" W="100" H="20" Caption="Volume [Music.Volume] %" Color.WindowText="FF00FF00"/>
      <Child Class="Nope" W="5"/>
      <Child Class="GUI.Component" ID="99999999999" Flags="4096"/>
    </Component>
    <Component Caption="Loop" Class="GUI.Component" Caption.Note="x" />
  </GUIDocument>
  <Other Name="Menu" Class="GUI.Component"/>
</Group>)";

class LoaderTest : public GUIFixture
{
protected:
    XML xml;
    QZ::Database::SimpleTable table;
    LocalRegistry registry;
    FakeAssets assets;
    // The image section the asset answers under the part name Section. The asset only points at
    // it, so both live exactly as long as the fixture.
    ImageSection button{nullptr, 1, 2, 3, 4, 0};
    PartAsset buttonAsset{"Section", &button};
    GUI::Loader loader{&root};

    void SetUp() override
    {
        GUIFixture::SetUp();
        // Stored under AssetImageSection, so a CustomSection attribute naming Button resolves to
        // buttonAsset.
        assets.assets[{Vantor::Asset::AssetImageSection, "Button"}] = &buttonAsset;
        QZ::Service::Environment::Instance().SetService("AssetLoader", &assets);
        // Column 1 holds en0 to en2 and column 2 holds de0 to de2. With language 1 current, row 1
        // reads en1.
        table.AddColumn(1, 1);
        table.AddColumn(2, 2);
        for (uint32_t row = 0; row < 3; ++row)
        {
            table.SetText(row, "en" + std::to_string(row), 1);
            table.SetText(row, "de" + std::to_string(row), 2);
        }
        table.SetCurrentLanguage(1);
        // Captions containing [Music.Volume] expand to 70 until a test changes this value.
        registry.SetString("Music.Volume", "70");
        ASSERT_TRUE(xml.LoadFromMemory(Document, uint32_t(strlen(Document))));
    }

    void TearDown() override
    {
        // Removed before the base teardown deletes the components, while the fake is still alive.
        QZ::Service::Environment::Instance().RemoveService("AssetLoader");
        GUIFixture::TearDown();
    }
};

TEST_F(LoaderTest, ColoursAreHexadecimalAsWritten)
{
    ASSERT_TRUE(loader.SetDocument(xml.FirstElement(), &table, &registry));
    // Eight digits are taken whole: WINDOW's FF112233 gives 0xFF112233 at index 5.
    EXPECT_EQ(loader.Color(5), 0xFF112233u);
    // Six digits leave the alpha byte zero: MENU's 112233 reads as 0x00112233.
    EXPECT_EQ(loader.Color(4), 0x00112233u);
    // Values that are not hexadecimal, such as zz and #, give 0 rather than a system colour.
    EXPECT_EQ(loader.Color(0), 0u);
    EXPECT_EQ(loader.Color(1), 0u);
    EXPECT_EQ(loader.Color(7), 0u);
    // Ten digits keep only the low eight: 123456789A gives 0x3456789A.
    EXPECT_EQ(loader.Color(8), 0x3456789Au);
    // An index that no attribute names falls back to the system colour.
    EXPECT_EQ(loader.Color(9), GUI::SystemColorARGB(9));
    EXPECT_EQ(loader.Color(33), GUI::SystemColorARGB(14));
    EXPECT_EQ(root.Color(33), GUI::SystemColorARGB(8));
}

TEST_F(LoaderTest, TemplatesAreBuiltAndFinishedWhenAttached)
{
    ViewerRecorder viewer;
    ASSERT_TRUE(loader.SetDocument(xml.FirstElement(), &table, &registry));
    // Finds the Component whose Caption is Menu inside GUIDocument. The result is not attached, so
    // the root does not own it until it is added below.
    GUI::Component* menu = loader.CreateComponent("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->ClassName(), "Screen");
    // There are four Child elements, but the one of class Nope is skipped and logged, which leaves
    // three.
    ASSERT_EQ(menu->Children().size(), 3u);
    EXPECT_TRUE(viewer.ReceivedContaining("ComponentFromXML: Unregistered class Nope"));
    GUI::Component* fromTable = menu->Children()[0];
    GUI::Component* own = menu->Children()[1];
    // The first child has ID 1, so its caption is row 1 of the table in the current language: en1.
    EXPECT_EQ(fromTable->Caption(), "en1");
    // [Music.Volume] is replaced by the registry value 70, and the text around it stays.
    EXPECT_EQ(own->Caption(), "Volume 70 %");
    // The fourth Child's ID does not fit 32 bits, so its caption begins with Invalid Index instead
    // of a table row.
    EXPECT_EQ(menu->Children()[2]->Caption().rfind("Invalid Index", 0), 0u);
    // Colours and custom sections are checked only after this Add attaches the template to the
    // root.
    root.Add(menu);
    // An own Color.WindowText sets index 8 and marks it as set. Index 5 comes from the document's
    // WINDOW colour and is not marked as set.
    EXPECT_EQ(own->Color(8), 0xFF00FF00u);
    EXPECT_TRUE(own->IsColorSet(8));
    EXPECT_EQ(own->Color(5), 0xFF112233u);
    EXPECT_FALSE(own->IsColorSet(5));
    auto* skinned = dynamic_cast<GUIComponent*>(own);
    ASSERT_NE(skinned, nullptr);
    // CustomSection.Button resolves through the fake asset loader to the fixture's section, whose
    // x is 1. The root also keeps that section as a default custom section.
    EXPECT_EQ(skinned->CustomSection(10).x, 1);
    EXPECT_EQ(root.DefaultCustomSections().count(10), 1u);
    // ButtonPushed names an asset that the fake does not hold, so only a message is logged.
    EXPECT_TRUE(viewer.ReceivedContaining("Loader::ApplyDefaultValues Section (Missing) not found"));

    // The caption is bound to the registry, so a new value shows without rebuilding.
    registry.SetString("Music.Volume", "80");
    EXPECT_EQ(own->Caption(), "Volume 80 %");
    // Changing GUI.Language switches the table column, so row 1 now reads de1.
    registry.SetInt("GUI.Language", 2);
    EXPECT_EQ(fromTable->Caption(), "de1");
    // Once the component is deleted its binding stops: the caption stays at 80 when the value
    // becomes 90.
    menu->Delete(own);
    registry.SetString("Music.Volume", "90");
    EXPECT_EQ(own->Caption(), "Volume 80 %");
    // Default custom sections live on the singleton root, so this one is replaced with an empty
    // section before the next test.
    root.SetDefaultCustomSection(10, ImageSection());
}

TEST_F(LoaderTest, NameTemplatesOnlyWithoutGUIDocument)
{
    ASSERT_TRUE(loader.SetDocument(xml.FirstElement(), &table, &registry));
    std::unique_ptr<GUI::Component> menu(loader.CreateComponent("Menu"));
    EXPECT_EQ(menu->ClassName(), "Screen");
    // Other is only a tag name, outside GUIDocument, and does not name a template.
    EXPECT_EQ(loader.CreateComponent("Other"), nullptr);
    const char* plain = R"(<Group><A Name="Menu" Class="GUI.Component"/></Group>)";
    XML other;
    ASSERT_TRUE(other.LoadFromMemory(plain, uint32_t(strlen(plain))));
    // This document has no GUIDocument, so a top-level element's Name attribute names the template
    // instead of a Caption.
    ASSERT_TRUE(loader.SetDocument(other.FirstElement(), &table, &registry));
    std::unique_ptr<GUI::Component> named(loader.CreateComponent("Menu"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->ClassName(), "GUI.Component");
}

TEST_F(LoaderTest, BadDocumentsFailCleanly)
{
    ViewerRecorder viewer;
    // A null registry makes SetDocument fail. The loader then has no table, and Text returns an
    // error string instead of a row.
    EXPECT_FALSE(loader.SetDocument(xml.FirstElement(), &table, nullptr));
    EXPECT_EQ(loader.Text(1), "GUILoader: No Table set");
    GUIComponent keep(0, 0, 10, 10, "kept", 1);
    // With no document loaded, ApplyText keeps the existing caption.
    loader.ApplyText(&keep, true);
    EXPECT_EQ(keep.Caption(), "kept");

    ASSERT_TRUE(loader.SetDocument(xml.FirstElement(), &table, &registry));
    // Setting the same document twice must not duplicate it: the loader's document still holds two
    // top-level elements, GUIDocument and Other.
    ASSERT_TRUE(loader.SetDocument(xml.FirstElement(), &table, &registry));
    uint32_t topLevel = 0;
    for (auto it = loader.Document().FirstElementIterator(); it != QZ::Strings::XMLElementIterator::End(); it = it.Next())
        ++topLevel;
    EXPECT_EQ(topLevel, 2u);

    // A and B expand to text containing their own keys. The checks require that a substituted
    // value is not expanded again.
    registry.SetString("A", "[A]");
    registry.SetString("B", "x[B][B]");
    loader.ApplyOwnText(&keep, "<[A]>", false);
    EXPECT_EQ(keep.Caption(), "<[A]>");
    loader.ApplyOwnText(&keep, "[B]", false);
    // Expanding B over and over would double its text on each pass, so the caption must stay under
    // 200 characters.
    EXPECT_LT(keep.Caption().size(), 200u);
    // An opening bracket with no closing one is kept as literal text.
    loader.ApplyOwnText(&keep, "open [A", false);
    EXPECT_EQ(keep.Caption(), "open [A");
}

TEST_F(LoaderTest, DeepTemplatesAreCut)
{
    ViewerRecorder viewer;
    // One template whose Component holds 100 nested C children.
    std::string text = "<Group><GUIDocument><Component Caption=\"Deep\" Class=\"GUI.Component\">";
    for (int i = 0; i < 100; ++i)
        text += "<C Class=\"GUI.Component\">";
    for (int i = 0; i < 100; ++i)
        text += "</C>";
    text += "</Component></GUIDocument></Group>";
    XML deep;
    ASSERT_TRUE(deep.LoadFromMemory(text.c_str(), uint32_t(text.size())));
    ASSERT_TRUE(loader.SetDocument(deep.FirstElement(), &table, &registry));
    std::unique_ptr<GUI::Component> top(loader.CreateComponent("Deep"));
    ASSERT_NE(top, nullptr);
    int depth = 0;
    // Follows the first child down to a leaf and counts the levels.
    for (GUI::Component* c = top.get(); !c->Children().empty(); c = c->Children()[0])
        ++depth;
    // Building stops at the root's depth limit: the chain below the top is MaxBuildDepth - 1
    // levels deep, and the cut is logged.
    EXPECT_EQ(depth, GUIComponentDisplayer::MaxBuildDepth - 1);
    EXPECT_TRUE(viewer.ReceivedContaining("deeper than 64 levels"));
}

TEST_F(LoaderTest, MutatedDocumentsLoadOrFailCleanly)
{
    // A fixed seed makes every run repeat the same 150 mutations.
    std::mt19937 random(77);
    const std::string original = Document;
    for (int run = 0; run < 150; ++run)
    {
        std::string text = original;
        // Each run applies 1 to 6 edits: overwrite one byte with any value, erase 1 to 8
        // characters, or insert one markup character.
        int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            size_t at = random() % text.size();
            switch (random() % 3)
            {
            case 0:
                text[at] = char(random() % 256);
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, 1, "<>\"=9-#"[random() % 7]);
                break;
            }
            // An erase can empty the text. Replacing it with x keeps the next modulo by
            // text.size() from dividing by zero.
            if (text.empty())
                text = "x";
        }
        XML mutated;
        // Text that does not parse or has no element is skipped, as is a document the loader
        // rejects.
        if (!mutated.LoadFromMemory(text.c_str(), uint32_t(text.size())) || !mutated.FirstElement())
            continue;
        // A new loader for each run, so nothing is carried over from a previous mutation.
        GUI::Loader local(&root);
        if (!local.SetDocument(mutated.FirstElement(), &table, &registry))
            continue;
        for (const char* name : {"Menu", "Loop"})
            if (GUI::Component* built = local.CreateComponent(name))
                root.Add(built);
        root.SetScreenSize(800, 600);
        root.SetClipRect(0, 0, 800, 600);
        // Draws every attached child, then sends 20 random mouse positions, button states and key
        // codes.
        for (size_t i = 0; i < root.Children().size(); ++i)
            root.DrawComponentClipped(root.Children()[i]);
        for (int i = 0; i < 20; ++i)
        {
            Mouse(int(random() % 800), int(random() % 600), int(random() % 4));
            Key(int(random() % 300));
        }
        Mouse(0, 0, 0);
        root.DeleteComponents(false);
        // Changed after DeleteComponents, so the change reaches only bindings left over once the
        // components are gone.
        registry.SetString("Music.Volume", std::to_string(run));
    }
}
}

namespace
{
TEST_F(LoaderTest, AssetsLoadedGivesTheDefaultFont)
{
    ViewerRecorder viewer;
    FakeFont other;
    // Cast to VFont* before it becomes void*, so casting back to VFont* gives the same object.
    PartAsset fontAsset("Font", static_cast<VFont*>(&other));
    assets.assets[{Vantor::Asset::AssetFont, "GUI.Default"}] = &fontAsset;
    // The AssetsLoaded notification makes the root fetch the GUI.Default font asset and take its
    // Font part as the default font.
    EXPECT_TRUE(assets.NotifyService("GUI", "AssetsLoaded"));
    EXPECT_EQ(root.DefaultFont(), &other);
    // With no loader passed, the event still returns true but logs that no AssetLoader was found.
    // Another event name returns false.
    EXPECT_TRUE(root.ProcessEvent("AssetLoader.AssetsLoaded", nullptr));
    EXPECT_TRUE(viewer.ReceivedContaining("CAbstractComponentDisplayer No AssetLoader found"));
    EXPECT_FALSE(root.ProcessEvent("AssetLoader.Other", &assets));
}

TEST_F(LoaderTest, WindowFrameSizesTheRoot)
{
    QZ::RenderFrame frame;
    QZ::Service::Environment::Instance().SetService("WindowFrame", &frame);
    // The watcher is nested under this component, so the size must pass down through two levels.
    GUI::Component* c = Make(nullptr, 0, 0, 10, 10);
    std::vector<Point> sizes;
    struct SizeWatch : GUIComponent
    {
        std::vector<Point>* sizes;
        SizeWatch(std::vector<Point>* s) : GUIComponent(0), sizes(s) {}
        bool ProcessEvent(const GUI::ComponentEvent& e) override
        {
            // Records the point of each ScreenSize event and still hands every event to the base.
            if (e.type == GUI::ComponentEvent::ScreenSize)
                sizes->push_back(e.point);
            return GUIComponent::ProcessEvent(e);
        }
    };
    c->Add(new SizeWatch(&sizes));
    // A frame event carrying 640 by 480 resizes the root's client rect and sends exactly one
    // ScreenSize event to the nested watcher.
    frame.SendEvent(QZ::tRenderFrameEvent(1, 0, Point(640, 480)));
    EXPECT_EQ(root.ClientRect(), Rect(0, 0, 640, 480));
    EXPECT_EQ(sizes, (std::vector<Point>{Point(640, 480)}));
    QZ::Service::Environment::Instance().RemoveService("WindowFrame");
    // Once the service is removed, frame events no longer reach the root, so the rect stays 640 by
    // 480.
    frame.SendEvent(QZ::tRenderFrameEvent(1, 0, Point(320, 200)));
    EXPECT_EQ(root.ClientRect(), Rect(0, 0, 640, 480));
}

TEST_F(LoaderTest, HugeAndNegativeGeometryDrawsBounded)
{
    // X and Y beyond int range, width and height at int max, negative sizes, one dimension only,
    // and no geometry at all.
    const char* elements[] = {
        R"(<C Class="GUI.Component" X="4294967295" Y="4294967295" W="100" H="100" Edge="4"/>)",
        R"(<C Class="GUI.Component" X="0" Y="0" W="2147483647" H="2147483647" Edge="1" Caption="a b c"/>)",
        R"(<C Class="GUI.Component" W="-5" H="-5" Edge="2"/>)",
        R"(<C Class="GUI.Component" W="300"/>)",
        R"(<C Class="GUI.Component"/>)",
    };
    for (const char* text : elements)
    {
        XML element;
        ASSERT_TRUE(element.LoadFromMemory(text, uint32_t(strlen(text))));
        // Built straight from one element through the root, without a loader.
        GUI::Component* c = root.ComponentFromXML(element.FirstElement());
        ASSERT_NE(c, nullptr) << text;
        root.Add(c);
        root.SetClipRect(0, 0, 800, 600);
        size_t first = renderer.calls.size();
        root.DrawComponentClipped(c);
        // Whatever the geometry, one draw must record fewer than 100 renderer calls.
        EXPECT_LT(renderer.calls.size() - first, 100u) << text;
        root.DeleteComponents(false);
    }
}
}

namespace
{
// The window's element with an element of each button as a child.
QZ::Strings::XMLElement* SavedWindow(const GUI::Component& window)
{
    // Class is set by hand on the window element and on each button element, so that
    // ComponentFromXML can rebuild both. The tree is newly allocated and handed on to the caller.
    auto* element = new QZ::Strings::XMLElement("Window");
    element->SetAttribute("Class", "GUI.Component");
    window.SaveXML(element);
    for (const GUI::Component* button : window.Children())
    {
        auto* child = new QZ::Strings::XMLElement("Button");
        child->SetAttribute("Class", "GUI.Component");
        button->SaveXML(child);
        element->AddChild(child);
    }
    return element;
}

// A window saved as a document and read back keeps every button, whatever
// their captions hold.
TEST_F(LoaderTest, AWindowSavedAndReadBackKeepsEveryButton)
{
    const char* text = R"(<Window Class="GUI.Component" W="200" H="100">
  <Button Class="GUI.Component" W="80" H="20"/>
  <Button Class="GUI.Component" W="80" H="20"/>
</Window>)";
    XML source;
    ASSERT_TRUE(source.LoadFromMemory(text, uint32_t(strlen(text))));
    std::unique_ptr<GUI::Component> window(root.ComponentFromXML(source.FirstElement()));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Children().size(), 2u);
    // Captions set after building reach the XML only through SaveXML.
    window->Children()[0]->SetCaption("Next!--");
    window->Children()[1]->SetCaption("Quit");

    XML saved;
    saved.InsertElement(SavedWindow(*window));
    // Written with indentation 2 and parsed again. The written text is printed if parsing fails.
    std::string written = saved.ToString(2);
    XML read;
    ASSERT_TRUE(read.LoadFromMemory(written.data(), uint32_t(written.size()))) << written;
    std::unique_ptr<GUI::Component> copy(root.ComponentFromXML(read.FirstElement()));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Children().size(), 2u);
    // Both captions, including the one with an exclamation mark and two dashes, must come back
    // unchanged.
    EXPECT_EQ(copy->Children()[0]->Caption(), "Next!--");
    EXPECT_EQ(copy->Children()[1]->Caption(), "Quit");
}

TEST_F(LoaderTest, TemplatesByIdFollowTheSameTwoForms)
{
    // With a GUIDocument, only Component elements inside it are found by ID. X lies outside, and
    // Other has a different tag.
    const char* withDocument = R"(<Group><X ID="7" Class="GUI.Component"/><GUIDocument>
  <Component ID="5" Caption="Five" Class="GUI.Component" W="30"/>
  <Other ID="6" Class="GUI.Component"/>
  <Component ID="x" Caption="Zero" Class="Screen"/>
</GUIDocument></Group>)";
    XML document;
    ASSERT_TRUE(document.LoadFromMemory(withDocument, uint32_t(strlen(withDocument))));
    ASSERT_TRUE(loader.SetDocument(document.FirstElement(), &table, &registry));
    std::unique_ptr<GUI::Component> five(loader.CreateComponentById(5));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->Caption(), "Five");
    EXPECT_EQ(five->Width(), 30);
    EXPECT_EQ(loader.CreateComponentById(6), nullptr);
    EXPECT_EQ(loader.CreateComponentById(7), nullptr);
    // A non-numeric ID reads as 0, so id 0 finds the Screen template.
    std::unique_ptr<GUI::Component> zero(loader.CreateComponentById(0));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->ClassName(), "Screen");

    // Without a GUIDocument any top-level element is found by ID. B has no Class and builds
    // nothing, and 9 matches no element.
    const char* plain = R"(<Group><A ID="7" Class="GUI.Component" Caption="Seven"/><B ID="8"/></Group>)";
    XML other;
    ASSERT_TRUE(other.LoadFromMemory(plain, uint32_t(strlen(plain))));
    ASSERT_TRUE(loader.SetDocument(other.FirstElement(), &table, &registry));
    std::unique_ptr<GUI::Component> seven(loader.CreateComponentById(7));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->Caption(), "Seven");
    EXPECT_EQ(loader.CreateComponentById(8), nullptr);
    EXPECT_EQ(loader.CreateComponentById(9), nullptr);
}

TEST_F(LoaderTest, LoadDocumentReadsTemplatesFromAStream)
{
    GUI::Loader fresh(&root);
    // The end tag does not match, so parsing fails.
    const char* bad = "<a><b></a>";
    MemoryStream badStream(bad, uint32_t(strlen(bad)), 1);
    EXPECT_FALSE(fresh.LoadDocument(badStream, &table, &registry));
    // The failed load does not keep the table passed with it.
    EXPECT_EQ(fresh.Text(1), "GUILoader: No Table set");

    const char* text = R"(<Group><GUIDocument><Component Caption="Menu" ID="5" Class="GUI.Component">
  <Child Class="GUI.Component" Caption="[Music.Volume]"/>
</Component></GUIDocument></Group>)";
    MemoryStream stream(text, uint32_t(strlen(text)), 1);
    ASSERT_TRUE(fresh.LoadDocument(stream, &table, &registry));
    EXPECT_EQ(fresh.Text(1), "en1");
    // This document has no Color attributes, and index 5 reads 0.
    EXPECT_EQ(fresh.Color(5), 0u);
    std::unique_ptr<GUI::Component> menu(fresh.CreateComponent("Menu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Children().size(), 1u);
    // The child's caption is bound to Music.Volume: 70 now, and 71 after the value changes.
    EXPECT_EQ(menu->Children()[0]->Caption(), "70");
    registry.SetString("Music.Volume", "71");
    EXPECT_EQ(menu->Children()[0]->Caption(), "71");
    std::unique_ptr<GUI::Component> byId(fresh.CreateComponentById(5));
    EXPECT_NE(byId, nullptr);

    MemoryStream badAgain(bad, uint32_t(strlen(bad)), 1);
    // A later failed load, with no table or registry, is also rejected.
    EXPECT_FALSE(fresh.LoadDocument(badAgain));
    const char* single = R"(<Tpl Name="Single" Class="GUI.Component"/>)";
    MemoryStream singleStream(single, uint32_t(strlen(single)), 1);
    // A single element with no group is accepted and named by its Name attribute. The earlier Menu
    // template is gone, while the table from the earlier load is still used, so Text(1) stays en1.
    ASSERT_TRUE(fresh.LoadDocument(singleStream));
    std::unique_ptr<GUI::Component> one(fresh.CreateComponent("Single"));
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(fresh.CreateComponent("Menu"), nullptr);
    EXPECT_EQ(fresh.Text(1), "en1");
}

// A hottip that counts the output events of the component it belongs to.
class CountingHottip : public CountedComponent
{
public:
    // Static, so every instance adds to one count of delivered output events.
    static inline int heard = 0;
    CountingHottip() : CountedComponent(0, 0, 40, 10, 0) {}
    bool ProcessEvent(const GUI::OutputEvent&) override
    {
        ++heard;
        return false;
    }
    using CountedComponent::ProcessEvent;
};

// Factory for the Hottip class. Each tip is a counted component, so the fixture's teardown checks
// that it was freed.
ICloneAble* CreateCountingHottip()
{
    return new CountingHottip;
}

// A factory that makes nothing, so no tip can be created through it.
ICloneAble* CreateNothing()
{
    return nullptr;
}

TEST_F(LoaderTest, HottipsAreMadeOnAttachmentAndGoWithTheirComponent)
{
    root.Register("Hottip", &CreateCountingHottip, true);
    const char* text = R"(<Group><GUIDocument>
  <Component Caption="Tipped" Class="GUI.Component" ID="7" HottipID="2" W="50" H="20">
    <Child Class="GUI.Component" HottipID="-1"/>
    <Child Class="GUI.Component" HottipID="1"/>
  </Component>
</GUIDocument></Group>)";
    XML document;
    ASSERT_TRUE(document.LoadFromMemory(text, uint32_t(strlen(text))));
    ASSERT_TRUE(loader.SetDocument(document.FirstElement(), &table, &registry));
    // Built but not attached: no hottip exists yet, so the root stays empty.
    GUI::Component* tipped = loader.CreateComponentById(7);
    ASSERT_NE(tipped, nullptr);
    EXPECT_TRUE(root.Children().empty());
    // Attaching makes one tip for HottipID 2 and one for the child with HottipID 1; the child with
    // -1 gets none. Both tips are added to the root after the component, giving three children.
    root.Add(tipped);
    ASSERT_EQ(root.Children().size(), 3u);
    GUI::Component* tip = root.Children()[1];
    GUI::Component* childTip = root.Children()[2];
    EXPECT_NE(dynamic_cast<CountingHottip*>(tip), nullptr);
    // Each tip's caption is the table row named by its HottipID: en2 and en1.
    EXPECT_EQ(tip->Caption(), "en2");
    EXPECT_EQ(childTip->Caption(), "en1");
    int heard = CountingHottip::heard;
    // An output event raised by the component reaches its tip exactly once.
    tipped->RaiseOutputEvent(GUI::OutputEvent::PositionChanged, 0, 0, 0, 0);
    EXPECT_EQ(CountingHottip::heard, heard + 1);

    // Removing and re-adding the component must not make a second pair of tips.
    root.Remove(tipped);
    root.Add(tipped);
    EXPECT_EQ(root.Children().size(), 3u);

    // Once the tip is deleted and purged, the component's events no longer reach it.
    root.Delete(tip);
    root.PurgeDeleted(true);
    heard = CountingHottip::heard;
    tipped->RaiseOutputEvent(GUI::OutputEvent::PositionChanged, 0, 0, 0, 0);
    EXPECT_EQ(CountingHottip::heard, heard);

    ASSERT_EQ(root.Children().size(), 2u);
    // Deleting the child that had HottipID 1 also marks its tip deleted.
    tipped->Delete(tipped->Children()[1]);
    EXPECT_TRUE(childTip->IsDeleted());
    // With a factory that returns null, deleting the component must still leave the root empty.
    root.Register("Hottip", &CreateNothing, true);
    root.Delete(tipped);
    root.PurgeDeleted(true);
    EXPECT_TRUE(root.Children().empty());
}
}
