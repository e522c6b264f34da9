/*
 * Builds a context over a GFXPage's pixel data, taking its size, depth, pitch and clip rectangle.
 * A page offset moves the buffer start and the clip rectangle by that amount. It also trims the
 * size and clip to what is left of the page, so drawing in context coordinates lands offset on the
 * page.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/GFXPage.h"

#include <algorithm>

namespace QZ::Graphic
{
ContextDescriptor::ContextDescriptor(GFXPage& page, const Palette* palette)
{
    m_disabled = false;
    AttachPage(&page, palette);
}

bool ContextDescriptor::AttachPage(GFXPage* page, const Palette* palette)
{
    if (!page)
        return false;
    m_disabled = false;
    FreeBuffer();
    m_ownsBuffer = false;
    m_buffer = page->GetData();
    int pageWidth = int(page->GetWidth());
    int pageHeight = int(page->GetHeight());
    m_size.x = pageWidth;
    m_size.y = pageHeight;
    m_depth = page->GetDepth();
    m_palette.Release();
    if (m_depth <= 8 && palette)
        m_palette = *palette;
    m_format = FormatFromDepth(m_depth);
    SetupDepthFunctions();
    m_pitch = int(page->GetPitch());
    m_clipLeft = page->GetClipLeft();
    m_clipTop = page->GetClipTop();
    m_clipRight = page->GetClipRight();
    m_clipBottom = page->GetClipBottom();
    int ox = page->GetOffsetX();
    int oy = page->GetOffsetY();
    if (ox == 0 && oy == 0)
        return true;
    // An offset that places the page wholly above or left of its clip disables the context, yet
    // the call still reports success.
    if ((long long)oy + pageHeight < page->GetClipTop() || (long long)ox + pageWidth < page->GetClipLeft())
    {
        m_disabled = true;
        return true;
    }
    if (m_buffer)
        m_buffer += (long long)oy * m_pitch + (long long)ox * BytesPerPixel(m_format);
    // Example: page 640 wide, clip 0 to 639 and offset x 100 give clip 0 to 539 and width 540.
    m_clipLeft = std::max(m_clipLeft - ox, 0);
    m_clipTop = std::max(m_clipTop - oy, 0);
    m_clipRight -= ox;
    m_clipBottom -= oy;
    if ((long long)oy + m_size.y >= pageHeight)
    {
        m_size.y = pageHeight - oy;
        if (m_clipBottom >= m_size.y)
            m_clipBottom = m_clipTop + m_size.y - 1;
    }
    if ((long long)ox + m_size.x >= pageWidth)
    {
        m_size.x = pageWidth - ox;
        if (m_clipRight >= m_size.x)
            m_clipRight = m_clipLeft + m_size.x - 1;
    }
    // A page clip beyond the page's own size must not reach past the context.
    m_clipRight = std::min(m_clipRight, m_size.x - 1);
    m_clipBottom = std::min(m_clipBottom, m_size.y - 1);
    m_lineBytes = LineBytesOf(m_format, std::max(m_size.x, 0));
    return true;
}
}
