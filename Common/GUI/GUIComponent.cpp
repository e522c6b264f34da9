/*
 * Implements the skinned component. It holds a 17-entry section array (frame set A at 0–7, frame
 * set B at 8–15, the background at 16), a map of numbered custom sections, and a client rectangle
 * derived from the edge bits and frame pieces. The constructors copy the GUI root's defaults.
 * ParseXML adds a font, a background and custom sections loaded through the environment's asset
 * loader. SetSection passes a section on to the child components and then recomputes the client
 * rectangle.
 */
#include "GUI/GUIComponent.h"

#include "App/VFont.h"
#include "Data/IAssetLoader.h"
#include "Data/IEnvironment.h"
#include "Data/VAsset.h"
#include "Data/XMLElement.h"
#include "GUI/GUIComponentDisplayer.h"
#include "Util/DebugLog.h"

#include <algorithm>

namespace
{
// The "CustomSection." properties in the order they are read, with their numbers.
struct CustomSectionAttribute
{
    const char* name;
    int number;
};

// The numbers are the keys into m_customSections. Entries are read in this order, and each one
// that is set sends CustomSectionChanged.
constexpr CustomSectionAttribute CustomSectionAttributes[] = {
    {"CustomSection.Button", 10},
    {"CustomSection.ButtonMouseOver", 11},
    {"CustomSection.ButtonPushed", 12},
    {"CustomSection.ButtonDisabled", 16},
    {"CustomSection.ToggleMinus", 4},
    {"CustomSection.TogglePlus", 5},
    {"CustomSection.ArrowUp", 0},
    {"CustomSection.ArrowUpMouseOver", 17},
    {"CustomSection.ArrowUpPushed", 18},
    {"CustomSection.ArrowUpDisabled", 19},
    {"CustomSection.ArrowDown", 1},
    {"CustomSection.ArrowDownMouseOver", 20},
    {"CustomSection.ArrowDownPushed", 21},
    {"CustomSection.ArrowDownDisabled", 22},
    {"CustomSection.CheckboxChecked", 7},
    {"CustomSection.CheckboxUnchecked", 6},
    {"CustomSection.CheckboxCheck", 8},
    {"CustomSection.RadioChecked", 15},
    {"CustomSection.RadioUnchecked", 14},
};

// A function-local static, so that Section can return a reference even for an index out of range.
const ImageSection& EmptySection()
{
    static const ImageSection empty;
    return empty;
}

Rect ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    Rect r;
    r.left = c(left);
    r.top = c(top);
    r.right = c(right);
    r.bottom = c(bottom);
    return r;
}
}

GUIComponent::GUIComponent(int32_t id) : GUI::Component(id)
{
    TakeRootDefaults();
}

GUIComponent::GUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : GUI::Component(x, y, width, height, id)
{
    TakeRootDefaults();
}

GUIComponent::GUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                           int32_t id)
    : GUI::Component(x, y, width, height, caption, id)
{
    TakeRootDefaults();
}

// The copy keeps the source's skin and custom sections rather than taking the root's current
// defaults.
GUIComponent::GUIComponent(const GUIComponent& other)
    : GUI::Component(other), m_sections(other.m_sections), m_customSections(other.m_customSections)
{
}

void GUIComponent::TakeRootDefaults()
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    m_font = root.DefaultFont();
    // The defaults are copied, so later changes to the root's defaults do not reach existing
    // components.
    m_customSections = root.DefaultCustomSections();
    for (int i = 0; i < ColorCount; ++i)
        m_colors[size_t(i)] = root.Color(i);
    const std::vector<ImageSection>& sections = root.DefaultSections();
    // Only as many entries as both arrays hold are copied: the root keeps up to 50, this array 17.
    for (size_t i = 0; i < sections.size() && i < m_sections.size(); ++i)
        m_sections[i] = sections[i];
    // The client rectangle depends on the frame pieces just copied, so it is recomputed here.
    UpdateClientRect();
}

const ImageSection& GUIComponent::Section(int index) const
{
    return index >= 0 && index < SectionCount ? m_sections[size_t(index)] : EmptySection();
}

// Edge bit 0x1 selects set B, otherwise set A is used; a set counts only when its first piece has
// a positive width.
int GUIComponent::FrameSet() const
{
    if (m_edge & 0x1)
        return m_sections[8].width > 0 ? 8 : -1;
    return m_sections[0].width > 0 ? 0 : -1;
}

void GUIComponent::UpdateClientRect()
{
    m_clientRect = Rect(0, 0, m_width, m_height);
    // Without any of edge bits 0x1–0x4 the client area is the whole component.
    if (!(m_edge & 0x7))
        return;
    int set = FrameSet();
    int64_t left = 0, top = 0, right = m_width, bottom = m_height;
    if (set < 0)
    {
        // Without a skin the inset is 1 on every side with bit 0x2 and 2 otherwise. Example:
        // 100x50 with edge 0x4 gives 2,2,98,48.
        int64_t d = (m_edge & 0x2) ? 1 : 2;
        left += d;
        top += d;
        right -= d;
        bottom -= d;
    }
    else
    {
        // The top-left piece gives the left and top insets, and the bottom-right piece (set + 7)
        // gives the right and bottom ones. Example: set A with piece 0 at 8x6 and piece 7 at 10x4
        // on 100x50 gives 8,6,90,46.
        left += m_sections[size_t(set)].width;
        top += m_sections[size_t(set)].height;
        right -= m_sections[size_t(set + 7)].width;
        bottom -= m_sections[size_t(set + 7)].height;
    }
    m_clientRect = ClampedRect(left, top, right, bottom);
}

void GUIComponent::AdjustSizeForEdges(Point& size, bool add)
{
    if (!(m_edge & 0x7))
        return;
    int set = FrameSet();
    int32_t w, h;
    // Twice the per-side inset used by UpdateClientRect, so adding and then removing a frame
    // leaves the size as it was.
    if (set < 0)
        w = h = (m_edge & 0x2) ? 2 : 4;
    else
    {
        w = m_sections[size_t(set)].width + m_sections[size_t(set + 7)].width;
        h = m_sections[size_t(set)].height + m_sections[size_t(set + 7)].height;
    }
    if (add)
        size += Point(w, h);
    else
        size -= Point(w, h);
}

int32_t GUIComponent::EdgeWidth(int section) const
{
    // The plain inset is decided by piece 0 alone, whichever set the edge selects; the background
    // always reports its own size.
    if ((m_edge & 0x7) && m_sections[0].width <= 0 && section != BackgroundSection)
        return (m_edge & 0x2) ? 1 : 2;
    return Section(section).width;
}

int32_t GUIComponent::EdgeHeight(int section) const
{
    if ((m_edge & 0x7) && m_sections[0].width <= 0 && section != BackgroundSection)
        return (m_edge & 0x2) ? 1 : 2;
    return Section(section).height;
}

void GUIComponent::SetFont(VFont* font)
{
    m_font = font;
}

ICloneAble* GUIComponent::Clone() const
{
    auto* copy = new GUIComponent(*this);
    copy->SetClassName("GUI.Component");
    return copy;
}

void GUIComponent::ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment)
{
    LifeCheck alive(this);
    GUI::Component::ParseXML(element, environment);
    // Asset loading needs the environment, and it is also skipped when the base parse destroyed
    // the component.
    if (!alive.Alive() || !element || !environment)
        return;
    auto* loader = static_cast<Vantor::Asset::IAssetLoader*>(environment->GetService("AssetLoader"));
    if (!loader)
        return;
    if (element->HasAttribute("Font"))
    {
        std::string name = element->Attribute("Font");
        Vantor::Asset::VAsset* asset = loader->Asset(Vantor::Asset::AssetFont, name.c_str());
        // A font that cannot be found is logged, and the current font is kept.
        VFont* font = asset ? static_cast<VFont*>(asset->Get("Font")) : nullptr;
        if (!font)
            DebugLog("GUIComponent::ParseXML Font (%s) not found", name.c_str());
        else
            SetFont(font);
    }
    if (element->HasAttribute("Background"))
        SetSection(BackgroundSection, Section(loader, element->Attribute("Background")));
    for (const CustomSectionAttribute& attribute : CustomSectionAttributes)
    {
        // Liveness is checked for each entry, because SetCustomSection sends an event whose
        // handling may destroy the component.
        if (alive.Alive() && element->HasAttribute(attribute.name))
            SetCustomSection(attribute.number, Section(loader, element->Attribute(attribute.name)));
    }
}

ImageSection GUIComponent::Section(Vantor::Asset::IAssetLoader* loader, const std::string& name)
{
    // A null loader, a missing asset or a missing "Section" object all give an empty section and a
    // log line.
    Vantor::Asset::VAsset* asset = loader ? loader->Asset(Vantor::Asset::AssetImageSection, name.c_str()) : nullptr;
    auto* section = asset ? static_cast<const ImageSection*>(asset->Get("Section")) : nullptr;
    if (!section)
    {
        DebugLog("GUIComponent::Section Section (%s) not found", name.c_str());
        return ImageSection();
    }
    return *section;
}

uint32_t GUIComponent::SystemColor(int index)
{
    // An index out of range gives opaque black; any other index gets its alpha forced to 0xFF.
    if (index < 0 || index >= ColorCount)
        return 0xFF000000u;
    return GUIComponentDisplayer::Instance().Color(index) | 0xFF000000u;
}

void GUIComponent::SetSection(int index, const ImageSection& section)
{
    if (index < 0 || index >= SectionCount)
        return;
    m_sections[size_t(index)] = section;
    // The recursion stops as soon as a child's update destroys this component, and the client
    // rectangle is then left alone.
    LifeCheck alive(this);
    for (size_t i = 0; alive.Alive() && i < m_children.size(); ++i)
        if (auto* child = dynamic_cast<GUIComponent*>(m_children[i]))
            child->SetSection(index, section);
    if (alive.Alive())
        UpdateClientRect();
}

void GUIComponent::SetCustomSection(int number, const ImageSection& section)
{
    // Any number is accepted, and an existing entry is replaced.
    m_customSections[number] = section;
    Send(GUI::ComponentEvent::CustomSectionChanged, Point(), number);
}

ImageSection GUIComponent::CustomSection(int number) const
{
    auto entry = m_customSections.find(number);
    return entry == m_customSections.end() ? ImageSection() : entry->second;
}
