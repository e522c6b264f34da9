#pragma once
#include <cstdint>

class LocalRegistry;
class VFont;
struct ImageSection;
namespace QZ::Database
{
class Table;
}
namespace QZ::Strings
{
class XMLElement;
}

// What the application frame hands the GUI root and its document loader
// once the assets exist.
class IFrameGUI
{
public:
    virtual ~IFrameGUI() = default;

    virtual void SetDefaultFont(VFont* font) = 0;
    // Index 0 to 7: the frame edges from top left to bottom right.
    virtual void SetDefaultSection(int32_t index, const ImageSection& section) = 0;
    // The GUI component group, the GUI text table and the registry.
    virtual void SetDocument(QZ::Strings::XMLElement* group, QZ::Database::Table* textTable, LocalRegistry* registry) = 0;
};
