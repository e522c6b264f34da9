/*
 * Draws GUIComponent. Display either draws the content at the root's offset or, with
 * RaisesDisplayRequest, raises an output event that hands a DisplayRecord on the stack to a
 * handler. DisplayOnPage fills the client area with the background, tiled, stretched or as a plain
 * box, and then DrawEdges draws the skinned or plain frame. The repeat and tile helpers draw only
 * the pieces that meet the root's current clip rectangle. Text is placed line by line by the
 * alignment bits, with lines broken through BreakLines or SplitLines. Coordinates are computed in
 * 64 bits and clamped to int when passed to the renderer.
 */
#include "App/VFont.h"
#include "App/VRenderer.h"
#include "GUI/DisplayRecord.h"
#include "GUI/GUIComponent.h"
#include "GUI/GUIComponentDisplayer.h"

#include <algorithm>

namespace
{
// Clamps to the int range so that sums of coordinates cannot wrap when handed to the renderer.
int Int(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The range [first, last) of pieces of the given size laid from origin that
// meet the span [low, high).
void PiecesMeeting(int64_t origin, int64_t size, int64_t count, int64_t low, int64_t high, int64_t& first,
                   int64_t& last)
{
    // Example: origin 100, size 10, count 20 and span [125,160) give first 2 and last 6, the
    // pieces covering 120–160. A span starting at or before the origin gives first 0.
    first = 0;
    last = count;
    if (size <= 0)
    {
        last = 0;
        return;
    }
    if (low > origin)
        first = std::min(count, (low - origin) / size);
    if (high <= origin)
        last = 0;
    else
        last = std::min(count, (high - origin + size - 1) / size);
}

void DrawAt(VRenderer* renderer, int64_t x, int64_t y, const ImageSection& section, uint32_t colour,
            int64_t width = -1, int64_t height = -1)
{
    renderer->DrawSection(Int(x), Int(y), section, colour, Int(width), Int(height), -1, 0.0f);
}
}

void GUIComponent::Display(GUIComponentDisplayer* root)
{
    if (!root || !root->Renderer())
        return;
    Point offset = root->Offset();
    // With this flag the content is not drawn here. The record lives on the stack, so a handler
    // may use it only during the event.
    if (m_flags & RaisesDisplayRequest)
    {
        GUI::DisplayRecord record;
        record.component = this;
        record.position = offset;
        record.renderer = root->Renderer();
        RaiseOutputEvent(GUI::OutputEvent::DisplayRequest, reinterpret_cast<intptr_t>(&record), 0, 0, 0);
        return;
    }
    DisplayContent(root->Renderer(), offset.x, offset.y);
}

// The base class draws no content; derived controls override this.
void GUIComponent::DisplayContent(VRenderer*, int, int) {}

void GUIComponent::DisplayFrame(GUIComponentDisplayer* root)
{
    if (root && root->Renderer())
        DisplayOnPage(root->Renderer(), root->Offset().x, root->Offset().y);
}

void GUIComponent::DisplayOnPage(VRenderer* renderer, int x, int y)
{
    if (!renderer)
        return;
    renderer->SetBlendMode(6);
    // Edge bit 0x8 leaves out the background fill, but the frame is still drawn.
    if (!(m_edge & 0x8))
    {
        Rect client = ClientRect();
        Point o = ClientOffset();
        int64_t left = int64_t(x) + o.x;
        int64_t top = int64_t(y) + o.y;
        const ImageSection& background = m_sections[BackgroundSection];
        // Edge bit 0x10 tiles the background at its natural size; otherwise it is stretched over
        // the client area.
        if (background.texture && (m_edge & 0x10))
            TileSection(renderer, left, top, client, background, Color(15));
        else if (background.texture)
        {
            int64_t w = client.Width(), h = client.Height();
            // For the low-bit values 1 and 3, width and height are exchanged: a 200x40 client
            // passes 40x200.
            if ((background.flags & 3) == 1 || (background.flags & 3) == 3)
                std::swap(w, h);
            DrawAt(renderer, left, top, background, Color(15), w, h);
        }
        else
        {
            uint32_t fill = Color(15);
            // A background colour that is not fully opaque is drawn with blend mode 4 and no
            // texture, an opaque one with mode 2.
            if ((fill >> 24) != 0xFF)
            {
                renderer->SetBlendMode(4);
                renderer->SetTexture(0, nullptr);
            }
            else
                renderer->SetBlendMode(2);
            renderer->DrawBox(Int(left), Int(top), client.Width(), client.Height(), {}, fill, 0, 0, 0, 0.0f);
        }
    }
    // The frame spans the whole component from (x, y), not just the client area.
    Rect frame;
    frame.left = x;
    frame.top = y;
    frame.right = Int(int64_t(x) + m_width);
    frame.bottom = Int(int64_t(y) + m_height);
    DrawEdges(renderer, m_edge, frame, true);
}

// The colours are system colour indices, in the order outer top-left, inner top-left, inner
// bottom-right, outer bottom-right. The outer top row is one pixel short so that the outer right
// column can cover the corner.
void GUIComponent::DrawPlainFrame(VRenderer* renderer, const Rect& r, const int (&colours)[4])
{
    int64_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
    int64_t w = rr - l, h = b - t;
    renderer->SetTexture(0, nullptr);
    auto fill = [&](int64_t fx, int64_t fy, int64_t fw, int64_t fh, int colour) {
        renderer->FillBox(Int(fx), Int(fy), Int(fw), Int(fh), SystemColor(colour), 0, 0, 0, 0.0f);
    };
    fill(l, t, w - 1, 1, colours[0]);
    fill(l, t, 1, h - 1, colours[0]);
    fill(l + 1, t + 1, w - 2, 1, colours[1]);
    fill(l + 1, t + 1, 1, h - 2, colours[1]);
    fill(rr - 2, t + 2, 1, h - 2, colours[2]);
    fill(l + 2, b - 2, w - 2, 1, colours[2]);
    fill(rr - 1, t + 1, 1, h - 1, colours[3]);
    fill(l + 1, b - 1, w - 1, 1, colours[3]);
}

void GUIComponent::DrawEdges(VRenderer* renderer, uint32_t edge, const Rect& rectangle, bool useSkin)
{
    if (!renderer)
        return;
    renderer->SetBlendMode(6);
    int64_t l = rectangle.left, t = rectangle.top, r = rectangle.right, b = rectangle.bottom;
    int64_t w = r - l, h = b - t;
    const auto& s = m_sections;
    // Only the first matching bit draws: 0x4 comes before 0x1, which comes before 0x2.
    if (edge & 0x4)
    {
        // Without a set A skin, or when the skin is not to be used, a plain frame is drawn. Pieces
        // 0–7 are the top-left, top, top-right, left, right, bottom-left, bottom and bottom-right.
        if (!(useSkin && s[0].width > 0))
        {
            DrawPlainFrame(renderer, rectangle, {22, 20, 16, 21});
            return;
        }
        uint32_t c = Color(30);
        // Edge bit 0x20 repeats the edge pieces at their natural size instead of stretching them.
        bool repeat = (edge & 0x20) != 0;
        DrawAt(renderer, l, t, s[0], c);
        if (repeat)
            RepeatSectionH(renderer, l + s[0].width, t, w - s[0].width - s[2].width, s[1], c);
        else
            DrawAt(renderer, l + s[0].width, t, s[1], c, w - s[0].width - s[2].width, -1);
        DrawAt(renderer, r - s[2].width, t, s[2], c);
        if (repeat)
        {
            // The side pieces run between the top and bottom edges, whose height is taken as twice
            // the top piece's height.
            RepeatSectionV(renderer, l, t + s[0].height, h - 2 * int64_t(s[1].height), s[3], c);
            RepeatSectionV(renderer, r - s[4].width, t + s[0].height, h - 2 * int64_t(s[1].height), s[4], c);
        }
        else
        {
            DrawAt(renderer, l, t + s[0].height, s[3], c, -1, h - 2 * int64_t(s[1].height));
            DrawAt(renderer, r - s[4].width, t + s[0].height, s[4], c, -1, h - 2 * int64_t(s[1].height));
        }
        DrawAt(renderer, l, b - s[5].height, s[5], c);
        if (repeat)
            RepeatSectionH(renderer, l + s[0].width, b - s[6].height, w - s[0].width - s[2].width, s[6], c);
        else
            DrawAt(renderer, l + s[0].width, b - s[6].height, s[6], c, w - s[5].width - s[7].width, -1);
        DrawAt(renderer, r - s[7].width, b - s[7].height, s[7], c);
        return;
    }
    if (edge & 0x1)
    {
        if (!(useSkin && s[8].width > 0))
        {
            DrawPlainFrame(renderer, rectangle, {21, 16, 22, 20});
            return;
        }
        // Frame set B is always drawn stretched, whatever bit 0x20 says.
        uint32_t c = Color(30);
        DrawAt(renderer, l, t, s[8], c);
        DrawAt(renderer, l + s[8].width, t, s[9], c, w - s[8].width - s[10].width, -1);
        DrawAt(renderer, r - s[10].width, t, s[10], c);
        DrawAt(renderer, l, t + s[8].height, s[11], c, -1, h - 2 * int64_t(s[9].height));
        DrawAt(renderer, r - s[12].width, t + s[8].height, s[12], c, -1, h - 2 * int64_t(s[9].height));
        DrawAt(renderer, l, b - s[13].height, s[13], c);
        DrawAt(renderer, l + s[8].width, b - s[14].height, s[14], c, w - s[13].width - s[15].width, -1);
        DrawAt(renderer, r - s[15].width, b - s[15].height, s[15], c);
        return;
    }
    if (edge & 0x2)
    {
        // A one-pixel outline in system colour 21, whose sides leave out the top and bottom rows.
        renderer->SetTexture(0, nullptr);
        uint32_t c = Color(21);
        renderer->FillBox(Int(l), Int(t), Int(w), 1, c, 0, 0, 0, 0.0f);
        renderer->FillBox(Int(l), Int(t + 1), 1, Int(h - 2), c, 0, 0, 0, 0.0f);
        renderer->FillBox(Int(r - 1), Int(t + 1), 1, Int(h - 2), c, 0, 0, 0, 0.0f);
        renderer->FillBox(Int(l), Int(b - 1), Int(w), 1, c, 0, 0, 0, 0.0f);
    }
}

void GUIComponent::RepeatSectionH(VRenderer* renderer, int64_t x, int64_t y, int64_t length,
                                  const ImageSection& section, uint32_t colour)
{
    RepeatSection(renderer, x, y, length, section, colour, false);
}

void GUIComponent::RepeatSectionV(VRenderer* renderer, int64_t x, int64_t y, int64_t length,
                                  const ImageSection& section, uint32_t colour)
{
    RepeatSection(renderer, x, y, length, section, colour, true);
}

void GUIComponent::RepeatSection(VRenderer* renderer, int64_t x, int64_t y, int64_t length,
                                 const ImageSection& section, uint32_t colour, bool vertical)
{
    // The step runs along the strip and the thickness across it.
    int64_t step = vertical ? section.height : section.width;
    int64_t thickness = vertical ? section.width : section.height;
    if (step <= 0 || length <= 0)
        return;
    const Rect& clip = GUIComponentDisplayer::Instance().ClipRect();
    int64_t along = vertical ? y : x, across = vertical ? x : y;
    int64_t low = vertical ? clip.top : clip.left, high = vertical ? clip.bottom : clip.right;
    int64_t acrossLow = vertical ? clip.left : clip.top, acrossHigh = vertical ? clip.right : clip.bottom;
    // A strip lying wholly outside the clip across its direction draws nothing.
    if (across >= acrossHigh || across + thickness <= acrossLow)
        return;
    auto drawAt = [&](int64_t offset, const ImageSection& piece) {
        DrawAt(renderer, vertical ? x : x + offset, vertical ? y + offset : y, piece, colour);
    };
    // Example: length 25 and step 10 give two full pieces and a 5-pixel piece at offset 20.
    int64_t count = length / step;
    int64_t rest = length % step;
    int64_t first, last;
    PiecesMeeting(along, step, count, low, high, first, last);
    for (int64_t k = first; k < last; ++k)
        drawAt(k * step, section);
    int64_t restAt = along + count * step;
    if (rest > 0 && restAt < high && restAt + rest > low)
    {
        ImageSection piece = section;
        (vertical ? piece.height : piece.width) = int32_t(rest);
        // The shortened piece gets texture coordinates recomputed for its new size.
        piece.UpdateTextureCoordinates();
        drawAt(count * step, piece);
    }
}

void GUIComponent::TileSection(VRenderer* renderer, int64_t x, int64_t y, const Rect& area,
                               const ImageSection& s, uint32_t colour)
{
    // An empty section, or an empty area below, draws nothing.
    if (s.width <= 0 || s.height <= 0)
        return;
    const Rect& clip = GUIComponentDisplayer::Instance().ClipRect();
    int64_t left = x + area.left, top = y + area.top;
    int64_t areaWidth = int64_t(area.right) - area.left, areaHeight = int64_t(area.bottom) - area.top;
    if (areaWidth <= 0 || areaHeight <= 0)
        return;
    // Example: a 50x30 area with a 16x16 section gives 3 columns and 1 row, then a 2-wide
    // remainder column and a 14-high remainder row.
    int64_t cols = areaWidth / s.width, rows = areaHeight / s.height;
    int64_t rw = areaWidth % s.width, rh = areaHeight % s.height;
    int64_t firstCol, lastCol, firstRow, lastRow;
    PiecesMeeting(left, s.width, cols, clip.left, clip.right, firstCol, lastCol);
    PiecesMeeting(top, s.height, rows, clip.top, clip.bottom, firstRow, lastRow);
    ImageSection rowEnd = s;
    rowEnd.width = int32_t(rw);
    rowEnd.UpdateTextureCoordinates();
    ImageSection columnEnd = s;
    columnEnd.height = int32_t(rh);
    columnEnd.UpdateTextureCoordinates();
    int64_t endX = left + cols * s.width, endY = top + rows * s.height;
    // The remainder pieces are drawn only when they meet the clip, just like the full pieces.
    bool rowEndVisible = rw != 0 && endX < clip.right && endX + rw > clip.left;
    bool columnEndVisible = rh != 0 && endY < clip.bottom && endY + rh > clip.top;
    for (int64_t j = firstRow; j < lastRow; ++j)
    {
        for (int64_t i = firstCol; i < lastCol; ++i)
            DrawAt(renderer, left + i * s.width, top + j * s.height, s, colour);
        if (rowEndVisible)
            DrawAt(renderer, endX, top + j * s.height, rowEnd, colour);
    }
    // The bottom remainder row covers only the visible full columns; the corner is drawn only when
    // both remainders are visible.
    if (columnEndVisible)
        for (int64_t i = firstCol; i < lastCol; ++i)
            DrawAt(renderer, left + i * s.width, endY, columnEnd, colour);
    if (rowEndVisible && columnEndVisible)
    {
        ImageSection corner = s;
        corner.width = int32_t(rw);
        corner.height = int32_t(rh);
        corner.UpdateTextureCoordinates();
        DrawAt(renderer, endX, endY, corner, colour);
    }
}

void GUIComponent::DisplayText(VRenderer* renderer, int x, int y, const std::string& text, uint32_t flags,
                               uint32_t colour, const Rect* rectangle)
{
    if (!renderer || !m_font)
        return;
    // The text is laid out in the given rectangle, or in the client rectangle when there is none.
    Rect s = rectangle ? *rectangle : ClientRect();
    renderer->SetBlendMode(6);
    if (!(flags & MultiLine))
    {
        Point p = TextPosition(text, flags, rectangle);
        // The shadow, opaque black one pixel down and to the right, is drawn first so that the
        // text lies over it.
        if (flags & Shadow)
            renderer->DrawText(m_font, Int(int64_t(x) + p.x + 1), Int(int64_t(y) + p.y + 1), text.c_str(),
                               0xFF000000u, 0.0f);
        renderer->DrawText(m_font, Int(int64_t(x) + p.x), Int(int64_t(y) + p.y), text.c_str(), colour, 0.0f);
        return;
    }
    std::vector<std::string> lines;
    // WrapLines wraps at the rectangle's width; otherwise lines break only at line breaks.
    if (flags & WrapLines)
        BreakLines(text, s, lines, false);
    else
    {
        // SplitLines does not measure here, so the empty rectangle is never used.
        Rect none;
        SplitLines(text, none, lines, false);
    }
    int64_t width = int64_t(s.right) - s.left, height = int64_t(s.bottom) - s.top;
    int64_t count = int64_t(lines.size());
    int64_t top = s.top;
    // Example: three lines centred in a 100-high rectangle start at s.top + (100 - 60) / 2 = s.top
    // + 20.
    if ((flags & 0xC) == 0xC)
        top = s.top + (height - count * 20) / 2;
    else if (flags & AlignBottomBit)
        top = s.bottom - count * 20;
    int64_t lineHeight = m_font->LineHeight(0);
    for (const std::string& line : lines)
    {
        int64_t lineWidth = m_font->TextWidth(line.c_str());
        int64_t left = s.left;
        // Each line is aligned on its own. Example: width 200 and a 50-wide line give left + 75
        // when centred.
        if ((flags & 0x3) == 0x3)
            left = s.left + (width - lineWidth) / 2;
        else if (flags & AlignRightBit)
            left = s.right - lineWidth;
        if (flags & Shadow)
            renderer->DrawText(m_font, Int(x + left + 1), Int(y + top + 1), line.c_str(), 0xFF000000u, 0.0f);
        renderer->DrawText(m_font, Int(x + left), Int(y + top), line.c_str(), colour, 0.0f);
        top += lineHeight;
    }
}

void GUIComponent::DisplayTextScaled(VRenderer* renderer, int x, int y, const std::string& text, uint32_t flags,
                                     uint32_t colour, const Rect* rectangle, float scale)
{
    if (!renderer || !m_font)
        return;
    Rect s = rectangle ? *rectangle : ClientRect();
    renderer->SetBlendMode(6);
    if (!(flags & MultiLine))
    {
        Point p = TextPosition(text, flags, rectangle);
        renderer->DrawTextScaled(m_font, Int(int64_t(x) + p.x), Int(int64_t(y) + p.y), text.c_str(), scale, scale,
                                 colour, 0, 0, 0, 0.0f);
        return;
    }
    std::vector<std::string> lines;
    // This version always wraps, using unscaled widths against the rectangle, and draws no shadow.
    BreakLines(text, s, lines, false);
    // The scaled value is truncated toward zero.
    auto scaled = [scale](int64_t value) { return int64_t(double(scale) * double(value)); };
    int64_t width = int64_t(s.right) - s.left, height = int64_t(s.bottom) - s.top;
    int64_t count = int64_t(lines.size());
    double top = s.top;
    if ((flags & 0xC) == 0xC)
        top = double(s.top + scaled((height - count * 20) / 2));
    else if (flags & AlignBottomBit)
        top = double(s.bottom - scaled(count * 20));
    // The running top is kept as a double so that fractional line steps add up without rounding on
    // each line.
    double step = double(scale) * m_font->LineHeight(0);
    for (const std::string& line : lines)
    {
        int64_t lineWidth = m_font->TextWidth(line.c_str());
        int64_t left = s.left;
        if ((flags & 0x3) == 0x3)
            left = s.left + scaled((width - lineWidth) / 2);
        else if (flags & AlignRightBit)
            left = s.right - scaled(lineWidth);
        renderer->DrawTextScaled(m_font, Int(x + left), Int(int64_t(y) + int64_t(top)), line.c_str(), scale, scale,
                                 colour, 0, 0, 0, 0.0f);
        top += step;
    }
}

void GUIComponent::DisplayBorder(VRenderer* renderer, int x, int y, const Rect& r)
{
    // The NoBorder flag turns the border off; otherwise a one-pixel outline in colour 1 is drawn
    // inside the rectangle, shifted by (x, y).
    if (!renderer || (m_flags & NoBorder))
        return;
    int64_t l = int64_t(x) + r.left, t = int64_t(y) + r.top;
    int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    uint32_t c = Color(1);
    renderer->FillBox(Int(l), Int(t), 1, Int(h), c, 0, 0, 0, 0.0f);
    renderer->FillBox(Int(l), Int(t), Int(w), 1, c, 0, 0, 0, 0.0f);
    renderer->FillBox(Int(l + w - 1), Int(t), 1, Int(h), c, 0, 0, 0, 0.0f);
    renderer->FillBox(Int(l), Int(t + h - 1), Int(w), 1, c, 0, 0, 0, 0.0f);
}

void GUIComponent::SetAlphaStates(VRenderer* renderer, uint32_t colour)
{
    if (!renderer)
        return;
    // An opaque colour sets one render state; any other alpha sets three.
    if ((colour >> 24) == 0xFF)
        renderer->SetRenderState(3, 1, 0);
    else
    {
        renderer->SetRenderState(3, 0, 0);
        renderer->SetRenderState(5, 4, 0);
        renderer->SetRenderState(6, 5, 0);
    }
}
