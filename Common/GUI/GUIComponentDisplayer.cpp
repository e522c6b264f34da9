/*
 * Implements the process-wide GUI root. It clips to the renderer, keeps the drawing offset, draws
 * the screen background and updates the component tree each frame. It also holds the default skin
 * that new components copy. Drawing does nothing until SetRenderer has supplied a renderer;
 * ResetAndDisplayAll then resets render state, clips to the full screen and draws the tree. Update
 * defers the freeing of deleted components until no event delivery is under way.
 */
#include "GUI/GUIComponentDisplayer.h"

#include "App/VRenderer.h"
#include "GUI/GUIScreen.h"
#include "GUI/ScreenImage.h"

#include <algorithm>

GUIComponentDisplayer& GUIComponentDisplayer::Instance()
{
    static GUIComponentDisplayer root;
    return root;
}

GUIComponentDisplayer::GUIComponentDisplayer() : m_background(nullptr, nullptr) {}

GUIComponentDisplayer::~GUIComponentDisplayer()
{
    // Each child is marked deleted first and all of them are freed together; the background
    // texture is released last.
    for (size_t i = 0; i < m_children.size(); ++i)
        Delete(m_children[i]);
    PurgeDeleted(true);
    m_background.Release();
}

void GUIComponentDisplayer::SetClipRect(int x, int y, int width, int height)
{
    // Clipping is done in 64 bits so that position plus size cannot overflow. Example: x = -10,
    // width 50 on an 800-wide screen gives left 0 and width 40.
    int64_t w = width, h = height, left = x, top = y;
    int64_t screenWidth = m_renderer ? m_renderer->Width() : 0;
    int64_t screenHeight = m_renderer ? m_renderer->Height() : 0;
    if (left < 0)
    {
        w += left;
        left = 0;
    }
    if (top < 0)
    {
        h += top;
        top = 0;
    }
    if (left + w > screenWidth)
        w = screenWidth - left;
    if (top + h >= screenHeight)
        h = screenHeight - top;
    if (left > screenWidth)
    {
        left = screenWidth;
        w = 0;
    }
    if (top > screenHeight)
    {
        top = screenHeight;
        h = 0;
    }
    w = std::max<int64_t>(w, 0);
    h = std::max<int64_t>(h, 0);
    // An empty clip only sets the flag and leaves the viewport as it was. With no renderer the
    // screen size is 0 and the width ends at 0, so the viewport branch never runs without a
    // renderer.
    if (w == 0 || h == 0)
        m_clipEmpty = true;
    else
    {
        m_clipEmpty = false;
        VRenderer::Viewport viewport;
        viewport.x = int(left);
        viewport.y = int(top);
        viewport.width = int(w);
        viewport.height = int(h);
        m_renderer->SetViewport(viewport);
    }
    m_clip = Rect(int32_t(left), int32_t(top), int32_t(w), int32_t(h));
}

void GUIComponentDisplayer::SetOffset(int x, int y)
{
    m_offsetX = x;
    m_offsetY = y;
}

void GUIComponentDisplayer::SaveClip()
{
    // The current clip is pushed together with the current offset.
    PushClip(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height(), m_offsetX, m_offsetY);
}

void GUIComponentDisplayer::DisplayComponentFrame(GUIComponent* component)
{
    component->DisplayFrame(this);
}

void GUIComponentDisplayer::DisplayComponentContent(GUIComponent* component)
{
    component->Display(this);
}

void GUIComponentDisplayer::DisplayBackground()
{
    if (m_children.empty() || !m_renderer)
        return;
    GUI::Component* first = m_children.front();
    // Only the first top-level component is looked at, and only when its class name is "Screen".
    auto* screen = first->ClassName() == "Screen" ? dynamic_cast<GUIScreen*>(first) : nullptr;
    if (!screen || screen->ImageName().empty())
        return;
    GUI::LoadScreenImage(m_background, m_renderer, m_textureProducer, GetEnvironment(), screen->ImageName(),
                         "GUIComponentDisplayer::DisplayBackground");
    m_renderer->SetBlendMode(1);
    m_background.Display(m_renderer, 0, 0, 0xFFFFFFFFu);
}

void GUIComponentDisplayer::ResetAndDisplayAll()
{
    if (!m_renderer)
        return;
    m_renderer->SetRenderState(0, 1, 0);
    m_renderer->SetBlendMode(1);
    SetClipRect(0, 0, m_renderer->Width(), m_renderer->Height());
    DisplayAll();
}

void GUIComponentDisplayer::Update(float seconds)
{
    m_frameTime = seconds;
    {
        // Deletions made while the components update are deferred, and they are purged only once
        // no delivery is under way.
        DeliveryScope delivery;
        for (size_t i = 0; i < m_children.size(); ++i)
            UpdateComponent(m_children[i], seconds);
    }
    if (!IsDelivering())
        PurgeDeleted(true);
}

void GUIComponentDisplayer::UpdateComponent(GUI::Component* component, float seconds)
{
    if (!component)
        return;
    DeliveryScope delivery;
    // Update may destroy the component. The child list is read again on each step because updating
    // may change it.
    LifeCheck alive(component);
    component->Update(seconds);
    for (size_t i = 0; alive.Alive() && i < component->Children().size(); ++i)
        UpdateComponent(component->Children()[i], seconds);
    if (alive.Alive())
        static_cast<EventListener<GUI::ComponentEvent>*>(component)->ProcessQueuedEvents();
}

void GUIComponentDisplayer::SetDefaultSection(uint32_t index, const ImageSection& section)
{
    if (index >= MaxDefaultSections)
        return;
    // Gaps are filled with placeholder sections: setting index 5 on an empty list first adds
    // entries 0–4.
    while (m_defaultSections.size() <= index)
        m_defaultSections.push_back(ImageSection(nullptr, 0, 0, -1, -1, 0));
    m_defaultSections[index] = section;
}

void GUIComponentDisplayer::SetDefaultCustomSection(int number, const ImageSection& section)
{
    m_defaultCustomSections[number] = section;
}
