/*
 * Checks saving and parsing a component as XML. It covers which attributes SaveXML writes, how
 * ParseXML resets missing properties, the rules for Enabled and Visible, focus handling, and the
 * colour, font and section attributes that need an AssetLoader service. Element parses a text and
 * hands out its first element, which stays valid only while the Element lives.
 */
#include "Data/XML.h"
#include "Data/XMLElement.h"
#include "FakeAssets.h"
#include "GUITestSupport.h"
#include "ViewerRecorder.h"

#include <cstring>

namespace
{
using ComponentXML = GUIFixture;
using QZ::Strings::XMLElement;

// The one element of an XML text.
class Element
{
public:
    // Get returns nullptr when loading failed, so a case can assert on it before parsing.
    explicit Element(const char* text) { m_ok = m_xml.LoadFromMemory(text, uint32_t(strlen(text))); }
    const XMLElement* Get() const { return m_ok ? m_xml.FirstElement() : nullptr; }

private:
    XML m_xml;
    bool m_ok = false;
};

TEST_F(ComponentXML, SaveThenParseRestoresAllButTheColours)
{
    CountedComponent* original = Make(nullptr, 12, 34, 120, 45, 7, GUI::Component::TabStop | GUI::Component::Disabled);
    original->SetCaption("Save me");
    original->SetHottipID(9);
    original->ModifyEdge(0x2, 0xFFFFFFFFu);
    original->ModifyStyle(0x30, 0);
    original->SetTextAlignment(5);
    original->SetColor(15, 0xFF123456u, false);
    XMLElement element;
    element.SetType("Component");
    // SaveXML writes long names such as Width, never W, and writes no colours, even though slot 15
    // was set just above.
    original->SaveXML(&element);
    EXPECT_EQ(element.Attribute("Class"), "Component");
    EXPECT_EQ(element.Attribute("Width"), "120");
    EXPECT_FALSE(element.HasAttribute("W"));
    EXPECT_FALSE(element.HasAttribute("Color.ButtonFace"));

    CountedComponent* copy = Make(nullptr, 0, 0, 1, 1, 0);
    // Parsing restores every saved property, including the flag that disables it. Slot 15 stays
    // unmarked because no colour was written.
    copy->ParseXML(&element, nullptr);
    EXPECT_EQ(copy->Position(), Point(12, 34));
    EXPECT_EQ(copy->Width(), 120);
    EXPECT_EQ(copy->Height(), 45);
    EXPECT_EQ(copy->Caption(), "Save me");
    EXPECT_EQ(copy->ID(), 7);
    EXPECT_EQ(copy->HottipID(), 9);
    EXPECT_EQ(copy->Edge(), 0x2u);
    EXPECT_EQ(copy->Style(), 0x30u);
    EXPECT_EQ(copy->Flags(), original->Flags());
    EXPECT_FALSE(copy->IsEnabled());
    EXPECT_EQ(copy->TextAlignment(), 5u);
    EXPECT_FALSE(copy->IsColorSet(15));

    // Negative values survive the round trip, even -70000, which is beyond 16 bits. This fresh
    // component saves hottip -1, an empty caption and alignment 15, which overwrite the copy's
    // earlier values.
    CountedComponent* negative = Make(nullptr, -5, -70000, 3, 4, -2);
    XMLElement again;
    negative->SaveXML(&again);
    copy->ParseXML(&again, nullptr);
    EXPECT_EQ(copy->Position(), Point(-5, -70000));
    EXPECT_EQ(copy->ID(), -2);
    EXPECT_EQ(copy->HottipID(), -1);
    EXPECT_EQ(copy->Caption(), "");
    EXPECT_EQ(copy->TextAlignment(), 15u);

    XMLElement screen;
    screen.SetAttribute("Class", "Screen");
    // A Class attribute already on the element is kept, not replaced by "Component".
    original->SaveXML(&screen);
    EXPECT_EQ(screen.Attribute("Class"), "Screen");
}

TEST_F(ComponentXML, FocusAndPointerFlagsStayOutOfTheDocument)
{
    CountedComponent* c = Make(nullptr, 0, 0, 10, 10, 1, GUI::Component::TabStop);
    c->RequestFocus();
    ASSERT_TRUE(c->HasFocus());
    XMLElement element;
    c->SaveXML(&element);
    // Only TabStop is saved, even though c has focus.
    EXPECT_EQ(element.Attribute("Flags"), std::to_string(GUI::Component::TabStop));
    Element focused(R"(<C Flags="4"/>)");
    CountedComponent* other = Make(nullptr, 0, 0, 10, 10, 2);
    // Flags 4 gives no focus to other. c, already focused, keeps its focus and remains root's
    // focused component.
    other->ParseXML(focused.Get(), nullptr);
    EXPECT_FALSE(other->HasFocus());
    c->ParseXML(focused.Get(), nullptr);
    EXPECT_TRUE(c->HasFocus());
    EXPECT_EQ(root.FocusedComponent(), c);
}

TEST_F(ComponentXML, MissingAttributesClearTheProperties)
{
    CountedComponent* c = Make(nullptr, 5, 5, 50, 50, 3, GUI::Component::TabStop);
    c->ModifyEdge(0x4, 0);
    c->SetTextAlignment(15);
    c->SetCaption("old");
    c->ModifyStyle(0x8, 0);
    Element empty(R"(<C/>)");
    // An empty element resets position, size, caption, id, hottip, edge, flags and alignment to
    // zero, but leaves the style bits alone.
    c->ParseXML(empty.Get(), nullptr);
    EXPECT_EQ(c->Position(), Point(0, 0));
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Caption(), "");
    EXPECT_EQ(c->ID(), 0);
    EXPECT_EQ(c->HottipID(), 0);
    EXPECT_EQ(c->Edge(), 0u);
    EXPECT_EQ(c->Flags(), 0u);
    EXPECT_EQ(c->TextAlignment(), 0u);
    EXPECT_EQ(c->Style(), 0x8u);

    Element onlyW(R"(<C W="30" Width="70" Height="80"/>)");
    // Once W is present the short names are read, so Width is ignored and the absent H gives a
    // height of 0. Without W, Width and Height are used.
    c->ParseXML(onlyW.Get(), nullptr);
    EXPECT_EQ(c->Width(), 30);
    EXPECT_EQ(c->Height(), 0);
    Element long_(R"(<C Width="70" Height="80"/>)");
    c->ParseXML(long_.Get(), nullptr);
    EXPECT_EQ(c->Width(), 70);
    EXPECT_EQ(c->Height(), 80);
}

TEST_F(ComponentXML, EnabledAndVisibleOnlyTurnThingsOff)
{
    struct Case
    {
        const char* text;
        bool enabled;
        bool visible;
    } cases[] = {
        {R"(<C/>)", true, true},
        {R"(<C Enabled="FALSE"/>)", false, true},
        {R"(<C Enabled="no"/>)", false, true},
        {R"(<C Enabled="n"/>)", false, true},
        {R"(<C Enabled="0"/>)", true, true},
        {R"(<C Enabled="Nope"/>)", true, true},
        {R"(<C Flags="2" Enabled="TRUE"/>)", false, true},
        {R"(<C Visible="no"/>)", true, false},
        {R"(<C Visible="False"/>)", true, false},
        {R"(<C Visible="YES" Flags="1"/>)", true, false},
        {R"(<C Visible="" Enabled=""/>)", true, true},
    };
    // Of the values tried, only FALSE, False, no and n turn a property off. "0", "Nope", TRUE, YES
    // and empty values change nothing. Flags 2 still disables and Flags 1 still hides whatever the
    // word says.
    for (const Case& c : cases)
    {
        CountedComponent* component = Make(nullptr, 0, 0, 10, 10);
        Element element(c.text);
        ASSERT_NE(element.Get(), nullptr) << c.text;
        component->ParseXML(element.Get(), nullptr);
        EXPECT_EQ(component->IsEnabled(), c.enabled) << c.text;
        EXPECT_EQ(component->IsVisible(), c.visible) << c.text;
        root.DeleteComponents(false);
    }
}

TEST_F(ComponentXML, HidingByTheDocumentMovesTheFocusOn)
{
    CountedComponent* screen = Make(nullptr, 0, 0, 100, 100);
    CountedComponent* first = Make(screen, 0, 0, 10, 10, 1, GUI::Component::TabStop);
    CountedComponent* second = Make(screen, 20, 0, 10, 10, 2, GUI::Component::TabStop);
    first->RequestFocus();
    Element hide(R"(<C Flags="128" Visible="N" W="10" H="10"/>)");
    // Hiding the focused component passes focus to the next tab stop, second.
    first->ParseXML(hide.Get(), nullptr);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(root.FocusedComponent(), second);
}

TEST_F(ComponentXML, ColoursAreMarkedAndSkinAttributesNeedAnAssetLoader)
{
    ViewerRecorder viewer;
    FakeAssets assets;
    FakeFont other;
    PartAsset fontAsset("Font", static_cast<VFont*>(&other));
    ImageSection back(nullptr, 1, 2, 30, 40, 0);
    PartAsset backAsset("Section", &back);
    assets.assets[{Vantor::Asset::AssetFont, "Big"}] = &fontAsset;
    assets.assets[{Vantor::Asset::AssetImageSection, "Back"}] = &backAsset;
    // Environment is one shared instance, so the loader is removed at the end, before assets goes
    // out of scope.
    QZ::Service::Environment& environment = QZ::Service::Environment::Instance();
    environment.SetService("AssetLoader", &assets);
    // ButtonFace goes to slot 15 and 3dDarkShadow to slot 21. The six-digit value is read with
    // alpha 0, giving 0x00FF0000, while the eight-digit one keeps its alpha. Button and
    // RadioUnchecked name custom sections 10 and 14, and the asset Gone does not exist.
    Element element(R"(<C Color.ButtonFace="FF0000" Color.3dDarkShadow="#FF00FF00" Font="Big" Background="Back" CustomSection.Button="Back" CustomSection.RadioUnchecked="Gone"/>)");
    CountedComponent* c = Make(nullptr, 0, 0, 10, 10);
    c->ParseXML(element.Get(), &environment);
    EXPECT_EQ(c->Color(15), 0x00FF0000u);
    EXPECT_TRUE(c->IsColorSet(15));
    EXPECT_EQ(c->Color(21), 0xFF00FF00u);
    EXPECT_TRUE(c->IsColorSet(21));
    EXPECT_FALSE(c->IsColorSet(1));
    EXPECT_EQ(c->Font(), &other);
    EXPECT_EQ(c->Section(GUIComponent::BackgroundSection).width, 30);
    EXPECT_EQ(c->CustomSection(10).height, 40);
    EXPECT_EQ(c->CustomSection(14).width, 0);
    EXPECT_TRUE(viewer.ReceivedContaining("GUIComponent::Section Section (Gone) not found"));

    Element missingFont(R"(<C Font="Small"/>)");
    // A font that is not found leaves the current font in place and is reported.
    c->ParseXML(missingFont.Get(), &environment);
    EXPECT_EQ(c->Font(), &other);
    EXPECT_TRUE(viewer.ReceivedContaining("GUIComponent::ParseXML Font (Small) not found"));
    environment.RemoveService("AssetLoader");

    CountedComponent* bare = Make(nullptr, 0, 0, 10, 10);
    // Without the loader, the font and sections are skipped but colours still apply. A null
    // element changes nothing.
    bare->ParseXML(element.Get(), &environment);
    EXPECT_EQ(bare->Font(), &font);
    EXPECT_EQ(bare->Color(15), 0x00FF0000u);
    bare->ParseXML(nullptr, &environment);
    EXPECT_EQ(bare->Color(15), 0x00FF0000u);
}
}
