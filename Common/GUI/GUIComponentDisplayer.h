#pragma once
#include "App/VHugeTexture.h"
#include "GUI/AbstractComponentDisplayer.h"
#include "GUI/GUIComponent.h"

#include <map>
#include <vector>

class VRenderer;

// The GUI root, the service "GUI": the one process-wide top-level container.
// The application gives it the renderer of each frame, sizes it, draws the
// first screen's background image and then each top-level component.
class GUIComponentDisplayer : public GUI::AbstractComponentDisplayer<GUIComponent>
{
public:
    using FrameEventProducer = VHugeTexture::FrameEventProducer;
    static constexpr uint32_t MaxDefaultSections = 50;

    // Built on the first call, destroyed at exit.
    static GUIComponentDisplayer& Instance();

    GUIComponentDisplayer();
    ~GUIComponentDisplayer() override;

    // Clipped to the renderer's area; an empty clip keeps the viewport.
    void SetClipRect(int x, int y, int width, int height) override;
    void SetOffset(int x, int y) override;
    void SaveClip() override;
    virtual void DisplayBackground();
    virtual void ResetAndDisplayAll();

    // Stores the frame time, updates every component and purges.
    void Update(float seconds);
    void UpdateComponent(GUI::Component* component, float seconds);

    // An index above 49 is ignored; missing entries become empty sections.
    void SetDefaultSection(uint32_t index, const ImageSection& section);
    void SetDefaultCustomSection(int number, const ImageSection& section);
    const std::vector<ImageSection>& DefaultSections() const { return m_defaultSections; }
    const std::map<int, ImageSection>& DefaultCustomSections() const { return m_defaultCustomSections; }

    // The renderer of the current frame; null draws nothing.
    void SetRenderer(VRenderer* renderer) { m_renderer = renderer; }
    VRenderer* Renderer() const { return m_renderer; }
    // The producer the background texture listens to.
    void SetTextureProducer(FrameEventProducer* producer) { m_textureProducer = producer; }
    FrameEventProducer* TextureProducer() const { return m_textureProducer; }
    const Rect& ClipRect() const { return m_clip; }
    Point Offset() const { return Point(m_offsetX, m_offsetY); }
    VHugeTexture& BackgroundTexture() { return m_background; }

protected:
    bool CanDraw() const override { return m_renderer != nullptr; }
    void DisplayComponentFrame(GUIComponent* component) override;
    void DisplayComponentContent(GUIComponent* component) override;

private:
    Rect m_clip;
    std::vector<ImageSection> m_defaultSections;
    std::map<int, ImageSection> m_defaultCustomSections;
    int m_offsetX = 0;
    int m_offsetY = 0;
    VRenderer* m_renderer = nullptr;
    VHugeTexture m_background;
    FrameEventProducer* m_textureProducer = nullptr;
};
