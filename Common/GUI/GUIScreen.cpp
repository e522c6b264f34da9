/*
 * Draws a screen component: the base component's drawing runs first, then, when an image name was
 * parsed or set, that image is loaded into the tiled background texture through the GUI root's
 * texture producer and environment and drawn at the page position.
 */
#include "GUI/GUIScreen.h"

#include "App/VRenderer.h"
#include "Data/XMLElement.h"
#include "GUI/GUIComponentDisplayer.h"
#include "GUI/ScreenImage.h"

GUIScreen::GUIScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : GUIComponent(x, y, width, height, id), m_background(nullptr, nullptr)
{
    SetClassName("Screen");
    ModifyEdge(8, 0);
}

GUIScreen::GUIScreen(const GUIScreen& other)
    : GUIComponent(other), m_imageName(other.m_imageName), m_background(other.m_background)
{
}

GUIScreen::~GUIScreen() = default;

ICloneAble* GUIScreen::Clone() const
{
    auto* copy = new GUIScreen(*this);
    copy->SetClassName("Screen");
    return copy;
}

void GUIScreen::ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment)
{
    // A null element clears the image name; the base parser then reads the same element.
    m_imageName = element ? element->Attribute("Image") : std::string();
    GUIComponent::ParseXML(element, environment);
}

void GUIScreen::DisplayOnPage(VRenderer* renderer, int x, int y)
{
    GUIComponent::DisplayOnPage(renderer, x, y);
    if (!renderer || m_imageName.empty() || !m_container)
        return;
    // The first child of the top-level container leaves its image to the GUI root's background, so
    // it is not drawn twice.
    if (m_container == m_container->TopLevelContainer() && m_container->FirstChild() == this)
        return;
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    GUI::LoadScreenImage(m_background, renderer, root.TextureProducer(), root.GetEnvironment(), m_imageName,
                         "GUIScreen::DisplayOnPage");
    m_background.Display(renderer, x, y, 0xFFFFFFFFu);
}
