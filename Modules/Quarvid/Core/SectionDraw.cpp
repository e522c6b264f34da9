/*
 * Draws a texture section that may be scaled, turned or mirrored, by first computing which texel
 * each destination column and row shows. DrawSectionPixels checks the section, clips it to the
 * target, and fills scratch.offsets with per-column texel offsets and scratch.rows with per-row
 * base pointers. Rows then writes each row through a WriteRow specialised for the write mode and
 * for an untinted draw. Texels that are consecutive in the texture are passed straight through;
 * otherwise they are first gathered into scratch.texels.
 */
#include "Core/SectionDraw.h"

#include "Core/RowWrite.h"

namespace Quarvid
{
namespace
{
// n texels (each or-ed with opaque) written onto a target row.
template <WriteMode Mode, bool Plain>
void WriteRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque, uint32_t k)
{
    if constexpr (Plain)
    {
        // Opaque texels at full strength are a plain copy in either mode.
        if (opaque)
            CopyRow(d, s, n);
        else if constexpr (Mode == WriteMode::Replace)
            ReplaceRow(d, s, n, opaque);
        else
            BlendRow(d, s, n, opaque);
    }
    else
        for (int64_t i = 0; i < n; ++i)
            PutTexel<Mode, false>(d[i], s[i] | opaque, k);
}

template <WriteMode Mode, bool Plain>
void Rows(const Surface& target, const PixelRect& area, const uint32_t* const* bases, const int32_t* offsets,
          bool contiguous, uint32_t opaque, uint32_t k, uint32_t* texels)
{
    // Every row of the clipped area has the same width n and starts at area.left. The bases array
    // is indexed by the row's position within the area.
    int64_t n = area.right - area.left;
    for (int64_t y = area.top; y < area.bottom; ++y)
    {
        uint32_t* d = target.Row(y) + area.left;
        const uint32_t* base = bases[y - area.top];
        if (contiguous)
            WriteRow<Mode, Plain>(d, base + offsets[0], n, opaque, k);
        else
        {
            // Gather step: each destination column takes its texel from the row base plus its own
            // offset.
            for (int64_t i = 0; i < n; ++i)
                texels[i] = base[offsets[i]];
            WriteRow<Mode, Plain>(d, texels, n, opaque, k);
        }
    }
}

// out[k] for k < count: the texel index start + (2i + 1) x length / (2n) of
// position i = first + k, or of i = n - 1 - (first + k) when reversed,
// walked with one division per span.
void SpanIndices(int32_t* out, int64_t first, int64_t count, int64_t n, int64_t start, int64_t length,
                 bool reversed)
{
    // When reversed, positions first to first + count - 1 count from the far end. The walk starts
    // at the smallest of them and fills out from the back.
    int64_t i = reversed ? n - first - count : first;
    // This matches the general formula, since (2i + 1) x n / (2n) rounds down to i, but it needs
    // no division.
    if (n == length)
    {
        // At 1:1 position i shows texel start + i.
        for (int64_t m = 0; m < count; ++m)
            out[reversed ? count - 1 - m : m] = int32_t(start + i + m);
        return;
    }
    int64_t den = 2 * n;
    // Worked example: n = 4, length = 2, start 0 gives den 8, q 0 and r 2, with stepQ 0 and stepR
    // 4. This yields texels 0, 0, 1 and 1.
    int64_t num = (2 * i + 1) * length;
    int64_t q = num / den;
    int64_t r = num % den;
    // Each position adds 2 x length to the numerator. Splitting that into a quotient and a
    // remainder keeps q equal to the floor without a division per column.
    int64_t stepQ = 2 * length / den;
    int64_t stepR = 2 * length % den;
    for (int64_t m = 0; m < count; ++m)
    {
        out[reversed ? count - 1 - m : m] = int32_t(start + q);
        q += stepQ;
        r += stepR;
        if (r >= den)
        {
            r -= den;
            ++q;
        }
    }
}
}

void DrawSectionPixels(const Surface& target, const SectionDraw& draw, int64_t x, int64_t y, WriteMode mode,
                       DrawScratch& scratch)
{
    const QuarvidTexture* texture = draw.texture;
    if (!texture || draw.width <= 0 || draw.height <= 0 || draw.sourceWidth <= 0 || draw.sourceHeight <= 0 ||
        draw.sourceX < 0 || draw.sourceY < 0 || int64_t(draw.sourceX) + draw.sourceWidth > texture->width ||
        int64_t(draw.sourceY) + draw.sourceHeight > texture->height)
        return;
    int turn = draw.flags & 3;
    bool turned = turn == 1 || turn == 3;
    int64_t w = draw.width;
    int64_t h = draw.height;
    // Turns 1 and 3 swap the drawn size. Example: width 10 and height 4 cover 4 columns and 10
    // rows.
    PixelRect area = PixelRect{x, y, x + (turned ? h : w), y + (turned ? w : h)}.Intersect(target.clip);
    if (area.Empty())
        return;
    bool mirrorX = draw.flags & 4;
    bool mirrorY = draw.flags & 8;
    int64_t pitch = texture->width;
    int64_t n = area.right - area.left;
    int64_t rows = area.bottom - area.top;
    // This is how many destination columns and rows the clip removed at the left and top, so
    // SpanIndices starts partway into the span.
    int64_t firstP = area.left - x;
    int64_t firstQ = area.top - y;
    scratch.offsets.resize(size_t(n));
    scratch.rowIndices.resize(size_t(rows));
    scratch.rows.resize(size_t(rows));
    int32_t* offsets = scratch.offsets.data();
    int32_t* rowIndices = scratch.rowIndices.data();
    const uint32_t** bases = scratch.rows.data();
    const uint32_t* pixels = texture->pixels.data();
    // Destination columns p and rows q walk the picture's columns and rows
    // (turned: rows and columns), forwards or backwards by turn and mirror.
    bool contiguous = turn == 0 && !mirrorX && w == draw.sourceWidth;
    if (turned)
    {
        // Turned: destination columns walk source rows, so offsets are row indices times the
        // pitch, and destination rows walk source columns, so the bases are column addresses. The
        // turn sets each direction, and a mirror flag reverses it.
        SpanIndices(offsets, firstP, n, h, draw.sourceY, draw.sourceHeight, turn == 1 ? mirrorY : !mirrorY);
        for (int64_t p = 0; p < n; ++p)
            offsets[p] = int32_t(offsets[p] * pitch);
        SpanIndices(rowIndices, firstQ, rows, w, draw.sourceX, draw.sourceWidth, turn == 1 ? !mirrorX : mirrorX);
        for (int64_t r = 0; r < rows; ++r)
            bases[r] = pixels + rowIndices[r];
    }
    else
    {
        bool half = turn == 2;
        // A half turn reverses both axes; a mirror on the same axis cancels it. Example: turn 2
        // with mirrorX draws columns forwards.
        SpanIndices(offsets, firstP, contiguous ? 1 : n, w, draw.sourceX, draw.sourceWidth, mirrorX != half);
        SpanIndices(rowIndices, firstQ, rows, h, draw.sourceY, draw.sourceHeight, mirrorY != half);
        for (int64_t r = 0; r < rows; ++r)
            bases[r] = pixels + rowIndices[r] * pitch;
    }
    if (!contiguous)
        scratch.texels.resize(size_t(n));
    uint32_t* texels = scratch.texels.data();
    uint32_t opaque = texture->OpaqueBits();
    uint32_t k = draw.colour;
    // A colour of 0xFFFFFFFF is an untinted, full-strength draw and can use the vector row
    // writers. Any other colour goes through PutTexel per pixel.
    bool plain = k == 0xFFFFFFFFu;
    // Choosing among four instantiations here keeps the mode and tint branches out of the
    // per-pixel loops.
    if (mode == WriteMode::Replace)
        plain ? Rows<WriteMode::Replace, true>(target, area, bases, offsets, contiguous, opaque, k, texels)
              : Rows<WriteMode::Replace, false>(target, area, bases, offsets, contiguous, opaque, k, texels);
    else
        plain ? Rows<WriteMode::Blend, true>(target, area, bases, offsets, contiguous, opaque, k, texels)
              : Rows<WriteMode::Blend, false>(target, area, bases, offsets, contiguous, opaque, k, texels);
}
}
