/*
 * Reads a component's common properties from an XML element and writes them back. ParseXML applies
 * position, size, caption, ids, edge, flags, style, text alignment, the enabled and visible states
 * and then the colours. It checks after groups of setters whether the component still lives and
 * stops if it has been destroyed. SaveXML writes the same properties apart from colours and the
 * enabled and visible states, always under the long size names. The flags the tree keeps for
 * itself are neither taken from nor written to a document.
 */
#include "Data/XMLElement.h"
#include "GUI/Component.h"
#include "GUI/ComponentColors.h"
#include "Util/TextConversions.h"

#include <cctype>
#include <cstdlib>

namespace GUI
{
namespace
{
// Flags the tree keeps for itself; a document cannot set or clear them.
constexpr uint32_t InternalFlags =
    Component::Focused | Component::PointerInside | Component::BeingMoved | Component::DeletedFlag;

// Compared without regard to case; any other text leaves the component's current state as it is.
bool IsNo(const std::string& text)
{
    std::string upper;
    for (char ch : text)
        upper += char(std::toupper(static_cast<unsigned char>(ch)));
    return upper == "FALSE" || upper == "NO" || upper == "N";
}

// Leading decimal digits with an optional sign, as the C library reads
// them; values beyond 32 bits stop at the limit.
int32_t DecimalValue(const std::string& text)
{
    // strtoll stops at the first non-digit, so "12ab" reads as 12 and text without digits reads as
    // 0.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}
}

void Component::ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment*)
{
    if (!element)
        return;
    LifeCheck alive(this);
    auto text = [&](const char* name) { return element->Attribute(name); };
    SetPosition(int32_t(StringToUInt(text("X"), 10)), int32_t(StringToUInt(text("Y"), 10)));
    // When "W" is present, "W" and "H" are used and the long names are ignored.
    if (element->HasAttribute("W"))
        SetSize(StringToInt(text("W"), 10), StringToInt(text("H"), 10));
    else
        SetSize(StringToInt(text("Width"), 10), StringToInt(text("Height"), 10));
    SetCaption(text("Caption"));
    SetID(DecimalValue(text("ID")));
    SetHottipID(int32_t(StringToUInt(text("HottipID"), 10)));
    ModifyEdge(uint32_t(StringToInt(text("Edge"), 10)), 0xFFFFFFFFu);
    if (!alive.Alive())
        return;
    uint32_t flags = uint32_t(StringToInt(text("Flags"), 10));
    // The internal bits keep their current values whatever the document says: a value of all ones
    // still cannot set Focused or DeletedFlag.
    ModifyFlags((flags & ~InternalFlags) | (m_flags & InternalFlags), 0xFFFFFFFFu);
    if (element->HasAttribute("Style"))
        ModifyStyle(uint32_t(StringToInt(text("Style"), 10)), 0xFFFFFFFFu);
    if (!alive.Alive())
        return;
    SetTextAlignment(uint32_t(StringToInt(text("TextAlignment"), 10)));
    if (IsNo(text("Enabled")))
        Enable(false);
    if (IsNo(text("Visible")))
        SetVisible(false);
    if (!alive.Alive())
        return;
    // The stored size is applied once more after the edge, flags, style and states have changed,
    // so that whatever SetSize derives is computed under their final values.
    SetSize(m_width, m_height);
    for (const ColorAttribute& color : ComponentColorAttributes())
    {
        std::string name = std::string("Color.") + color.name;
        if (element->HasAttribute(name))
            SetColor(color.slot, StringToUInt(element->Attribute(name), 16), false);
    }
}

void Component::SaveXML(QZ::Strings::XMLElement* element) const
{
    if (!element)
        return;
    element->SetAttribute("ID", ToString(m_id));
    element->SetAttribute("HottipID", ToString(m_hottipId));
    // A class name already written, for instance by a derived class, is kept.
    if (element->Attribute("Class").empty())
        element->SetAttribute("Class", "Component");
    element->SetAttribute("X", ToString(m_position.x));
    element->SetAttribute("Y", ToString(m_position.y));
    element->SetAttribute("Width", ToString(m_width));
    element->SetAttribute("Height", ToString(m_height));
    element->SetAttribute("Caption", m_caption);
    element->SetAttribute("Edge", ToString(m_edge));
    element->SetAttribute("Style", ToString(m_style));
    element->SetAttribute("Flags", ToString(m_flags & ~InternalFlags));
    element->SetAttribute("TextAlignment", ToString(m_textAlignment));
}
}
