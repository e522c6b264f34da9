/*
 * Copies rectangles of pixels from this context into a target context, which defaults to this one,
 * in plain, keyed, alpha-blended, additive, tinted, mirrored and run-list forms. Most paths first
 * make the formats agree through MatchFormat, MatchFormatLogged or PrepareTarget. They then return
 * early when the context is disabled or ClipArea finds nothing visible. After that they either
 * hand whole rows to the raw routines in m_routines or work pixel by pixel through GetPixel,
 * PutPixel and BlendPixel. The mirrored copies clip with CopyRange instead of ClipArea. The
 * run-list copies walk a byte list of per-row runs that decides, run by run, whether pixels are
 * copied, blended through a mask or left alone.
 */
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/SaturatedAdd.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <cstring>

namespace QZ::Graphic
{
namespace
{
// The offsets k (0 <= k < count) for which source position s0 + k, or
// s0 + count - 1 - k mirrored, lies in [sLow, sHigh] and target position
// d0 + k in [dLow, dHigh]. In 64 bits: s0 + count may leave int.
bool CopyRange(int s0, int count, int d0, int sLow, int sHigh, int dLow, int dHigh, bool mirrored, int& first,
               int& last)
{
    // Each bound is an offset k. Plain, s0 + k >= sLow gives k >= sLow - s0; mirrored, s0 + count
    // - 1 - k <= sHigh gives k >= sEnd - sHigh. Example: s0 10, count 5, d0 0, source [0,12],
    // target [2,100]. Plain gives k in [2,2]. Mirrored, sEnd is 14 and the range is [2,4], so k 2
    // reads source 12 and k 4 reads source 10.
    long long lo = 0;
    long long hi = (long long)count - 1;
    long long sEnd = (long long)s0 + count - 1;
    lo = std::max({lo, mirrored ? sEnd - sHigh : (long long)sLow - s0, (long long)dLow - d0});
    hi = std::min({hi, mirrored ? sEnd - sLow : (long long)sHigh - s0, (long long)dHigh - d0});
    // An empty intersection reports false and leaves first and last untouched; count <= 0 always
    // lands here, since hi starts below 0.
    if (lo > hi)
        return false;
    // Both bounds now lie in [0, count - 1], so narrowing back to int keeps their value.
    first = int(lo);
    last = int(hi);
    return true;
}

// The source place of offset k mirrored in a copy of count from s0.
int MirroredPlace(int s0, int count, int k)
{
    // Offset 0 maps to the last source place: s0 10 and count 5 give 14 for k 0 and 10 for k 4.
    return int((long long)s0 + count - 1 - k);
}
}

bool ContextDescriptor::MatchFormat(const ContextDescriptor& target)
{
    // True when the formats already agree; otherwise the result of asking ConvertSelfTo for the
    // target's format.
    return m_format == target.m_format || ConvertSelfTo(target.m_format, 0, 0, 0, 0, 0, 0, 0);
}

ContextDescriptor* ContextDescriptor::PrepareTarget(ContextDescriptor* target)
{
    // A null target means copying within this context.
    if (!target)
        target = this;
    // The format match runs first; a failed match or a disabled context yields null, which makes
    // the callers stop.
    if (!MatchFormat(*target) || m_disabled)
        return nullptr;
    return target;
}

bool ContextDescriptor::MatchFormatLogged(const ContextDescriptor& target)
{
    // Same outcome as MatchFormat, but a mismatch and the result of the conversion are written to
    // the debug log.
    if (m_format == target.m_format)
        return true;
    DebugLog("ContextDescriptor::CopyArea  Format not matching  (%d != %d)", int(m_format), int(target.m_format));
    if (!ConvertSelfTo(target.m_format, 0, 0, 0, 0, 0, 0, 0))
    {
        DebugLog("CopyArea: ConvertSelfTo failed");
        return false;
    }
    DebugLog("CopyArea - %p (%d,%d) Converted To %d!", static_cast<void*>(this), m_size.x, m_size.y, m_depth);
    return true;
}

void ContextDescriptor::CopyArea(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target)
{
    if (!target)
        target = this;
    // A format mismatch that cannot be resolved ends the whole copy before any clipping.
    if (!MatchFormat(*target))
    {
        DebugLog("CopyArea: ConvertSelfTo failed");
        DebugLog("Format not matching  (%d != %d)", int(m_format), int(target->m_format));
        return;
    }
    // A false ClipArea result means nothing is visible, and no row is handed to copyRowRaw.
    if (m_disabled || !m_routines.copyRowRaw || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    for (int i = 0; i < h; ++i)
        m_routines.copyRowRaw(*this, sx, sy + i, w, dx, dy + i, *target);
}

void ContextDescriptor::CopyAreaBlended(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target)
{
    if (!target)
        target = this;
    // The logged conversion runs only when the bytes per pixel differ; formats that differ but
    // share a pixel size go on unconverted.
    if (m_format != target->m_format && BytesPerPixel(m_format) != BytesPerPixel(target->m_format) &&
        !MatchFormatLogged(*target))
        return;
    if (m_disabled || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    // Sources without alpha, or with exactly the target's format, are copied raw row by row with
    // no blending; without copyRowRaw nothing is copied.
    if (!FormatHasAlpha(m_format) || m_format == target->m_format)
    {
        if (m_routines.copyRowRaw)
            for (int i = 0; i < h; ++i)
                m_routines.copyRowRaw(*this, sx, sy + i, w, dx, dy + i, *target);
        return;
    }
    // The 16-bit alpha formats keep their alpha in bits the 5-6-5 routines do
    // not read.
    bool packedAlpha = m_format == FormatA1R5G5B5 || m_format == FormatA4R4G4B4;
    // Any other case blends pixel by pixel, with the top byte of each 32-bit source color as
    // alpha.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
        {
            uint32_t c = packedAlpha ? GetPixelARGB(sx + j, sy + i) : GetPixel(sx + j, sy + i);
            target->BlendPixel(dx + j, dy + i, c, int(c >> 24));
        }
}

void ContextDescriptor::CopyAreaKeyed(int sx, int sy, int w, int h, int dx, int dy, uint32_t key,
                                      ContextDescriptor* target)
{
    target = PrepareTarget(target);
    if (!target || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    // The key is mapped once into raw form and passed as the raw key for every row.
    uint32_t mapped = MapColor(key);
    for (int i = 0; i < h; ++i)
        CopyRowKeyed(sx, sy + i, w, dx, dy + i, mapped, target);
}

void ContextDescriptor::CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target)
{
    // With both flags false, the key and tint values are never read.
    CopyAreaAdditiveKeyed(sx, sy, w, h, dx, dy, false, 0, false, 0, target);
}

void ContextDescriptor::CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, uint32_t key,
                                         ContextDescriptor* target)
{
    CopyAreaAdditiveKeyed(sx, sy, w, h, dx, dy, true, key, false, 0, target);
}

void ContextDescriptor::CopyAreaAdditive(int sx, int sy, int w, int h, int dx, int dy, uint32_t key, uint32_t tint,
                                         ContextDescriptor* target)
{
    // A tint of 0xFFFFFFFF counts as no tint, so the per-pixel ModulateColors call is skipped.
    CopyAreaAdditiveKeyed(sx, sy, w, h, dx, dy, true, key, tint != 0xFFFFFFFFu, tint, target);
}

void ContextDescriptor::CopyAreaAdditiveKeyed(int sx, int sy, int w, int h, int dx, int dy, bool keyed, uint32_t key,
                                              bool tinted, uint32_t tint, ContextDescriptor* target)
{
    if (!target)
        target = this;
    if (!MatchFormatLogged(*target) || m_disabled || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    uint32_t mapped = MapColor(key);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
        {
            uint32_t s = GetPixel(sx + j, sy + i);
            // Source pixels are mapped before the comparison, so they meet the key in the same raw
            // form as mapped.
            if (keyed && MapColor(s) == mapped)
                continue;
            if (tinted)
                s = ModulateColors(s, tint);
            // Each pixel is a read-modify-write of the target, so the result depends on what was
            // drawn there before.
            target->PutPixel(dx + j, dy + i, AddColorsSaturated(target->GetPixel(dx + j, dy + i), s));
        }
}

void ContextDescriptor::CopyAreaTinted(int sx, int sy, int w, int h, int dx, int dy, uint32_t tint,
                                       ContextDescriptor* target)
{
    // A full-white tint takes the CopyArea path, including its format check; other tints skip that
    // check and go pixel by pixel.
    if (tint == 0xFFFFFFFFu)
    {
        CopyArea(sx, sy, w, h, dx, dy, target);
        return;
    }
    if (!target)
        target = this;
    if (m_disabled || !ClipArea(sx, sy, w, h, dx, dy, *target))
        return;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            target->PutPixel(dx + j, dy + i, ModulateColors(GetPixel(sx + j, sy + i), tint));
}

void ContextDescriptor::CopyAreaMirroredX(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target)
{
    target = PrepareTarget(target);
    // copyPixel moves one pixel between raw addresses. A w or h that is not positive has nothing
    // to copy.
    if (!target || !m_routines.copyPixel || w <= 0 || h <= 0)
        return;
    int firstColumn, lastColumn;
    int firstRow, lastRow;
    // Columns are clipped mirrored against the source clip and plain against the target clip; rows
    // are clipped plain on both sides.
    if (!CopyRange(sx, w, dx, m_clipLeft, m_clipRight, target->m_clipLeft, target->m_clipRight, true, firstColumn,
                   lastColumn) ||
        !CopyRange(sy, h, dy, m_clipTop, m_clipBottom, target->m_clipTop, target->m_clipBottom, false, firstRow,
                   lastRow))
        return;
    // Target column dx + k reads source column sx + w - 1 - k, which flips the area left to right
    // one pixel at a time.
    for (int i = firstRow; i <= lastRow; ++i)
        for (int k = firstColumn; k <= lastColumn; ++k)
            m_routines.copyPixel(target->PixelAddress(dx + k, dy + i), PixelAddress(MirroredPlace(sx, w, k), sy + i));
}

void ContextDescriptor::CopyAreaMirroredY(int sx, int sy, int w, int h, int dx, int dy, ContextDescriptor* target)
{
    target = PrepareTarget(target);
    if (!target || !m_routines.copyRowRaw || w <= 0 || h <= 0)
        return;
    int firstRow, lastRow;
    int firstColumn, lastColumn;
    // Here the rows are mirrored, so whole rows can still go through copyRowRaw: target row dy + k
    // reads source row sy + h - 1 - k.
    if (!CopyRange(sy, h, dy, m_clipTop, m_clipBottom, target->m_clipTop, target->m_clipBottom, true, firstRow,
                   lastRow) ||
        !CopyRange(sx, w, dx, m_clipLeft, m_clipRight, target->m_clipLeft, target->m_clipRight, false, firstColumn,
                   lastColumn))
        return;
    // The column range is the same for every row, and its start is added to both the source x and
    // the target x.
    int count = lastColumn - firstColumn + 1;
    for (int k = firstRow; k <= lastRow; ++k)
        m_routines.copyRowRaw(*this, sx + firstColumn, MirroredPlace(sy, h, k), count, dx + firstColumn, dy + k,
                              *target);
}

void ContextDescriptor::CopyRow(int sx, int sy, int count, int dx, int dy, ContextDescriptor* target)
{
    if (!target)
        target = this;
    // ClipArea needs a height, so a one-row area lets it clip just this span.
    int h = 1;
    if (m_disabled || !m_routines.copyRowRaw || !ClipArea(sx, sy, count, h, dx, dy, *target))
        return;
    m_routines.copyRowRaw(*this, sx, sy, count, dx, dy, *target);
}

void ContextDescriptor::CopyRowKeyed(int sx, int sy, int count, int dx, int dy, uint32_t rawKey,
                                     ContextDescriptor* target)
{
    if (!target)
        target = this;
    // CopyAreaKeyed clips before calling this, and the row is passed on unchanged; without
    // copyRowKeyedRaw nothing is copied.
    if (m_routines.copyRowKeyedRaw)
        m_routines.copyRowKeyedRaw(*this, sx, sy, count, dx, dy, rawKey, *target);
}

namespace
{
// One row of a run list: its run bytes and where the next row starts.
struct RunRow
{
    // Run bytes of this row: the low 6 bits hold a length and the top 2 bits a kind.
    const uint8_t* runs;
    // Number of run bytes, read from a 2-byte little-endian header.
    int count;
};

RunRow NextRunRow(const uint8_t*& list)
{
    // Example: header bytes 3, 0 give count 3, the runs at list + 2 and the next row at list + 5.
    RunRow row{list + 2, int(list[0]) | int(list[1]) << 8};
    // list moves past the header and the runs, so repeated calls step row by row.
    list += 2 + row.count;
    return row;
}

// Where row `rows` of a run list starts.
const uint8_t* SkipRunRows(const uint8_t* list, int rows)
{
    // Rows have to be walked one by one, because each row has its own length.
    for (int i = 0; i < rows; ++i)
        NextRunRow(list);
    return list;
}

// Walks the visible part of a row: skips the first `skip` pixels, then calls
// draw(kind, first visible position, count) for at most `width` pixels.
template <class Draw>
void WalkRuns(const RunRow& row, int fullWidth, int skip, int width, Draw draw)
{
    // position counts the pixels drawn so far, measured from the first visible pixel.
    int position = 0;
    for (int r = 0; r < row.count && position < width; ++r)
    {
        int length = row.runs[r] & 0x3F;
        // A zero length stands for a whole row of fullWidth pixels.
        if (!length)
            length = fullWidth;
        // Runs that lie wholly inside the skipped part are used up without drawing; the first
        // partly visible run is cut by whatever skip remains.
        if (skip >= length)
        {
            skip -= length;
            continue;
        }
        // Example: skip 3, width 4, lengths 2, 5, 4. The 2-run is skipped, leaving skip 1. The
        // 5-run draws (kind, 0, 4), and the loop then stops at width.
        int count = std::min(length - skip, width - position);
        skip = 0;
        draw(row.runs[r] >> 6, position, count);
        position += count;
    }
}
}

void ContextDescriptor::CopyAreaCompressed(int sx, int sy, int w, int h, int dx, int dy,
                                           const uint8_t* const* runList, const ContextDescriptor* mask,
                                           ContextDescriptor* target)
{
    // A null runList, or a null list behind it, copies nothing.
    if (!runList || !*runList)
        return;
    if (!target)
        target = this;
    if (!MatchFormat(*target))
    {
        DebugLog("ContextDescriptor::CopyAreaCompressed Conversion from %d to %d failed", int(m_format),
                 int(target->m_format));
        return;
    }
    int ox = 0;
    int oy = 0;
    int bytes = BytesPerPixel(m_format);
    // A format with 0 bytes per pixel cannot be reached by byte offsets and is left alone. After
    // ClipArea, ox is the number of columns skipped in each row and oy the number of list rows
    // skipped.
    if (m_disabled || !bytes || !ClipArea(sx, sy, w, h, dx, dy, *target, &ox, &oy))
        return;
    // Skipping oy rows of the list makes the first visited row line up with the first clipped
    // source row.
    const uint8_t* list = SkipRunRows(*runList, oy);
    auto blend = m_routines.blendPixelRaw;
    for (int i = 0; i < h; ++i)
    {
        RunRow row = NextRunRow(list);
        const uint8_t* s = PixelAddress(sx, sy + i);
        uint8_t* t = target->PixelAddress(dx, dy + i);
        WalkRuns(row, m_size.x, ox, w, [&](int kind, int position, int count) {
            size_t offset = size_t(position) * size_t(bytes);
            // Kind 0, and kind 1 without a mask, are copied with memmove, since source and target
            // may share a buffer. Kind 1 with a mask is blended with the mask value at (ox +
            // position + p, oy + i) as alpha. Other kinds leave the target untouched.
            if (kind == 0 || (kind == 1 && !mask))
                std::memmove(t + offset, s + offset, size_t(count) * size_t(bytes));
            else if (kind == 1 && blend)
                for (int p = 0; p < count; ++p)
                    blend(t + offset + size_t(p) * bytes, s + offset + size_t(p) * bytes,
                          int(mask->GetDirectPixel(ox + position + p, oy + i)));
        });
    }
}

void ContextDescriptor::CopyAreaCompressed(int sx, int sy, int w, int h, int dx, int dy,
                                           const uint8_t* const* runList, uint32_t tint,
                                           const ContextDescriptor* mask, ContextDescriptor* target)
{
    // A full-white tint changes no color, so the untinted version is used.
    if (tint == 0xFFFFFFFFu)
    {
        CopyAreaCompressed(sx, sy, w, h, dx, dy, runList, mask, target);
        return;
    }
    if (!runList || !*runList)
        return;
    if (!target)
        target = this;
    int ox = 0;
    int oy = 0;
    if (m_disabled || !ClipArea(sx, sy, w, h, dx, dy, *target, &ox, &oy))
        return;
    const uint8_t* list = SkipRunRows(*runList, oy);
    for (int i = 0; i < h; ++i)
    {
        RunRow row = NextRunRow(list);
        WalkRuns(row, m_size.x, ox, w, [&](int kind, int position, int count) {
            // Only kind 2 is left alone here. Every other kind, kind 0 included, is blended with
            // the tinted color, using the mask value as alpha, or 255 without a mask.
            if (kind == 2)
                return;
            for (int p = position; p < position + count; ++p)
            {
                int alpha = mask ? int(mask->GetDirectPixel(ox + p, oy + i)) : 255;
                target->BlendPixel(dx + p, dy + i, ModulateColors(tint, GetPixel(sx + p, sy + i)), alpha);
            }
        });
    }
}
}
