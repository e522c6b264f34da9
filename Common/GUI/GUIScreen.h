#pragma once
#include "App/VHugeTexture.h"
#include "GUI/GUIComponent.h"

#include <string>

// The full-window component of a game state: no background fill of its own,
// optionally one image asset drawn in tiles of 256 x 256 pixels. The first
// top-level screen's image is drawn by the GUI root's background instead.
class GUIScreen : public GUIComponent
{
public:
    GUIScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    // The copy's texture starts without tiles and loads its own.
    GUIScreen(const GUIScreen& other);
    ~GUIScreen() override;

    ICloneAble* Clone() const override;
    void ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment) override;
    void DisplayOnPage(VRenderer* renderer, int x, int y) override;

    const std::string& ImageName() const { return m_imageName; }
    void SetImageName(const std::string& name) { m_imageName = name; }
    VHugeTexture& BackgroundTexture() { return m_background; }

private:
    std::string m_imageName;
    VHugeTexture m_background;
};
