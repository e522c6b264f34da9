#pragma once
#include "App/ImageSection.h"
#include "GUI/Component.h"

#include <array>
#include <map>

class VRenderer;
class GUIComponentDisplayer;
namespace Vantor::Asset
{
class IAssetLoader;
}

// The component the GUI draws: a skin of 17 sections (two frame sets of
// eight pieces and the background), numbered custom sections for derived
// controls, and the drawing of frame, background and text. A new one takes
// the GUI root's default font, colours, sections and custom sections.
class GUIComponent : public GUI::Component
{
public:
    static constexpr int SectionCount = 17;
    static constexpr int BackgroundSection = 16;
    enum TextFlag : uint32_t
    {
        MultiLine = 0x10,
        WrapLines = 0x20,
        Shadow = 0x40
    };

    explicit GUIComponent(int32_t id);
    GUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    GUIComponent(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);
    GUIComponent(const GUIComponent& other);

    void AdjustSizeForEdges(Point& size, bool add) override;
    void UpdateClientRect() override;
    int32_t EdgeWidth(int section) const override;
    int32_t EdgeHeight(int section) const override;
    void ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment) override;
    // Does not lay the text out again.
    void SetFont(VFont* font) override;
    ICloneAble* Clone() const override;

    // The content at the root's offset, or the display request with flag 0x4000.
    virtual void Display(GUIComponentDisplayer* root);
    virtual void DisplayContent(VRenderer* renderer, int x, int y);
    virtual void DisplayFrame(GUIComponentDisplayer* root);
    // Background and frame with the top-left at (x, y).
    virtual void DisplayOnPage(VRenderer* renderer, int x, int y);
    virtual void DrawEdges(VRenderer* renderer, uint32_t edge, const Rect& rectangle, bool useSkin);
    virtual void DisplayText(VRenderer* renderer, int x, int y, const std::string& text, uint32_t flags,
                             uint32_t colour, const Rect* rectangle);
    virtual void DisplayTextScaled(VRenderer* renderer, int x, int y, const std::string& text, uint32_t flags,
                                   uint32_t colour, const Rect* rectangle, float scale);
    virtual void DisplayBorder(VRenderer* renderer, int x, int y, const Rect& rectangle);
    virtual void SetAlphaStates(VRenderer* renderer, uint32_t colour);
    // Also on every child; an index outside 0-16 is ignored.
    virtual void SetSection(int index, const ImageSection& section);
    virtual void SetCustomSection(int number, const ImageSection& section);

    const ImageSection& Section(int index) const;
    // The stored one, or the empty section.
    ImageSection CustomSection(int number) const;
    // The image-section asset of that name, or the empty section (logged).
    static ImageSection Section(Vantor::Asset::IAssetLoader* loader, const std::string& name);
    // The root's colour with alpha 0xFF.
    static uint32_t SystemColor(int index);

protected:
    void TakeRootDefaults();

    std::array<ImageSection, SectionCount> m_sections{};
    std::map<int, ImageSection> m_customSections;

private:
    // The frame set in use (0 for A, 8 for B) or -1 without a skin.
    int FrameSet() const;
    // Pieces drawn only where they meet the root's clip.
    void RepeatSectionH(VRenderer* renderer, int64_t x, int64_t y, int64_t length, const ImageSection& section,
                        uint32_t colour);
    void RepeatSectionV(VRenderer* renderer, int64_t x, int64_t y, int64_t length, const ImageSection& section,
                        uint32_t colour);
    void RepeatSection(VRenderer* renderer, int64_t x, int64_t y, int64_t length, const ImageSection& section,
                       uint32_t colour, bool vertical);
    void TileSection(VRenderer* renderer, int64_t x, int64_t y, const Rect& area, const ImageSection& section,
                     uint32_t colour);
    void DrawPlainFrame(VRenderer* renderer, const Rect& rectangle, const int (&colours)[4]);
};
