#include "Core/SectionDraw.h"

#include <cstring>

namespace Quarvid
{
namespace
{
template <WriteMode Mode, bool Plain>
void ContiguousRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opaque, uint32_t k)
{
    for (int64_t i = 0; i < n; ++i)
        PutTexel<Mode, Plain>(d[i], s[i] | opaque, k);
}

template <WriteMode Mode, bool Plain>
void IndexedRow(uint32_t* d, const uint32_t* base, const int32_t* offsets, int64_t n, uint32_t opaque, uint32_t k)
{
    for (int64_t i = 0; i < n; ++i)
        PutTexel<Mode, Plain>(d[i], base[offsets[i]] | opaque, k);
}

template <WriteMode Mode, bool Plain>
void Rows(const Surface& target, const PixelRect& area, const uint32_t* const* bases, const int32_t* offsets,
          bool contiguous, uint32_t opaque, uint32_t k)
{
    int64_t n = area.right - area.left;
    for (int64_t y = area.top; y < area.bottom; ++y)
    {
        uint32_t* d = target.Row(y) + area.left;
        const uint32_t* base = bases[y - area.top];
        if (contiguous)
        {
            // Opaque texels at full strength are a plain copy in either mode.
            if (Plain && opaque)
                std::memcpy(d, base + offsets[0], size_t(n) * 4);
            else
                ContiguousRow<Mode, Plain>(d, base + offsets[0], n, opaque, k);
        }
        else
            IndexedRow<Mode, Plain>(d, base, offsets, n, opaque, k);
    }
}

// Texel column (or row) of position i of size n over a source span.
int32_t SourceIndex(int64_t i, int64_t n, int64_t start, int64_t length, bool mirrored)
{
    if (mirrored)
        i = n - 1 - i;
    return int32_t(start + (2 * i + 1) * length / (2 * n));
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
    int64_t boxWidth = turned ? h : w;
    int64_t boxHeight = turned ? w : h;
    PixelRect area = PixelRect{x, y, x + boxWidth, y + boxHeight}.Intersect(target.clip);
    if (area.Empty())
        return;
    bool mirrorX = draw.flags & 4;
    bool mirrorY = draw.flags & 8;
    int64_t pitch = texture->width;
    // (i, j): the column and row in the unturned, mirrored picture that
    // destination (p, q) shows.
    auto iOf = [&](int64_t p, int64_t q) {
        switch (turn)
        {
        case 1:
            return w - 1 - q;
        case 2:
            return w - 1 - p;
        case 3:
            return q;
        default:
            return p;
        }
    };
    auto jOf = [&](int64_t p, int64_t q) {
        switch (turn)
        {
        case 1:
            return p;
        case 2:
            return h - 1 - q;
        case 3:
            return h - 1 - p;
        default:
            return q;
        }
    };
    auto column = [&](int64_t i) { return SourceIndex(i, w, draw.sourceX, draw.sourceWidth, mirrorX); };
    auto row = [&](int64_t j) { return SourceIndex(j, h, draw.sourceY, draw.sourceHeight, mirrorY); };

    int64_t n = area.right - area.left;
    int64_t rows = area.bottom - area.top;
    scratch.offsets.resize(size_t(n));
    scratch.rows.resize(size_t(rows));
    int32_t* columnOffsets = scratch.offsets.data();
    const uint32_t** bases = scratch.rows.data();
    const uint32_t* pixels = texture->pixels.data();
    // Unturned, the column depends on p and the row on q; turned, the other way.
    for (int64_t p = 0; p < n; ++p)
    {
        int64_t dp = area.left - x + p;
        int64_t q0 = area.top - y;
        columnOffsets[p] = turned ? int32_t(row(jOf(dp, q0)) * pitch) : column(iOf(dp, q0));
    }
    for (int64_t r = 0; r < rows; ++r)
    {
        int64_t dq = area.top - y + r;
        int64_t p0 = area.left - x;
        bases[r] = turned ? pixels + column(iOf(p0, dq)) : pixels + row(jOf(p0, dq)) * pitch;
    }
    bool contiguous = !turned && !mirrorX && turn == 0 && w == draw.sourceWidth;
    uint32_t opaque = texture->OpaqueBits();
    uint32_t k = draw.colour;
    bool plain = k == 0xFFFFFFFFu;
    if (mode == WriteMode::Replace)
        plain ? Rows<WriteMode::Replace, true>(target, area, bases, columnOffsets, contiguous, opaque, k)
              : Rows<WriteMode::Replace, false>(target, area, bases, columnOffsets, contiguous, opaque, k);
    else
        plain ? Rows<WriteMode::Blend, true>(target, area, bases, columnOffsets, contiguous, opaque, k)
              : Rows<WriteMode::Blend, false>(target, area, bases, columnOffsets, contiguous, opaque, k);
}
}
