#include "Grafik/CFormatBMP.h"

#include "Data/FileStream.h"
#include "Grafik/FileProbe.h"
#include "Grafik/FormatReading.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageLimits.h"
#include "Grafik/ImageSet.h"
#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <cstring>
#include <memory>
#include <new>

using QZ::Graphic::ImageData;
using QZ::Graphic::SkipBytes;

namespace
{
CFormatBMP g_formatBMP;

// Writes the pixels of a run-length stream; nothing lands outside a row.
class RunLengthTarget
{
public:
    RunLengthTarget(ImageData& image, bool bottomUp, bool nibbles)
        : m_image(image), m_bottomUp(bottomUp), m_nibbles(nibbles)
    {
    }

    void Put(uint32_t index)
    {
        if (m_x < m_image.GetWidth() && m_row < m_image.GetHeight())
        {
            int row = m_bottomUp ? m_image.GetHeight() - 1 - m_row : m_row;
            uint8_t* line = m_image.GetRow(row);
            if (!m_nibbles)
                line[m_x] = uint8_t(index);
            else if (m_x % 2 == 0)
                line[m_x / 2] = uint8_t((line[m_x / 2] & 0x0F) | index << 4);
            else
                line[m_x / 2] = uint8_t((line[m_x / 2] & 0xF0) | (index & 0x0F));
        }
        if (m_x < m_image.GetWidth())
            ++m_x;
    }

    void NextRow()
    {
        m_x = 0;
        ++m_row;
    }

    void Move(uint32_t dx, uint32_t dy)
    {
        m_x = int(m_x + dx < uint32_t(m_image.GetWidth()) ? m_x + dx : uint32_t(m_image.GetWidth()));
        m_row = int(m_row + dy < uint32_t(m_image.GetHeight()) ? m_row + dy : uint32_t(m_image.GetHeight()));
    }

    bool Done() const { return m_row >= m_image.GetHeight(); }

private:
    ImageData& m_image;
    bool m_bottomUp;
    bool m_nibbles;
    int m_x = 0;
    int m_row = 0;
};

void DecodeRunLength(IIOStream& file, ImageData& image, bool bottomUp, bool nibbles)
{
    RunLengthTarget target(image, bottomUp, nibbles);
    while (!target.Done())
    {
        uint8_t pair[2];
        if (file.ReadBlock(pair, 2) != 2)
            return;
        uint32_t count = pair[0];
        uint32_t value = pair[1];
        if (count)
        {
            for (uint32_t i = 0; i < count; ++i)
                target.Put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0)
            target.NextRow();
        else if (value == 1)
            return;
        else if (value == 2)
        {
            uint8_t delta[2];
            if (file.ReadBlock(delta, 2) != 2)
                return;
            target.Move(delta[0], delta[1]);
        }
        else
        {
            uint8_t run[256];
            uint32_t bytes = nibbles ? (value + 1) / 2 : value;
            uint32_t padded = bytes + (bytes & 1);
            uint32_t got = file.ReadBlock(run, padded);
            for (uint32_t i = 0; i < value && (nibbles ? i / 2 : i) < got; ++i)
                target.Put(nibbles ? (i % 2 ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            if (got != padded)
                return;
        }
    }
}

void FiveSixFiveToFiveFiveFive(uint8_t* row, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, row += 2)
    {
        uint32_t p = LittleEndian::Load16(row);
        p = (p >> 1 & 0x7FE0) | (p & 0x1F);
        row[0] = uint8_t(p);
        row[1] = uint8_t(p >> 8);
    }
}

uint32_t FormatOfBitCount(uint32_t bits)
{
    switch (bits)
    {
    case 1:
        return QZ::Graphic::FormatP1;
    case 4:
        return QZ::Graphic::FormatP4;
    case 8:
        return QZ::Graphic::FormatP8;
    case 16:
        return QZ::Graphic::FormatX1R5G5B5;
    case 24:
        return QZ::Graphic::FormatR8G8B8;
    case 32:
        return QZ::Graphic::FormatX8R8G8B8;
    default:
        return QZ::Graphic::FormatNone;
    }
}
}

CFormatBMP::CFormatBMP()
{
    ImageFormatManager::Instance().RegisterFormat(GetDescription(), this);
}

const char* CFormatBMP::GetDescription()
{
    return "BMP Image";
}

const char* CFormatBMP::GetFilter()
{
    return "*.bmp";
}

bool CFormatBMP::IsFileOfType(const char* path)
{
    std::optional<FileProbe> own;
    const FileProbe& probe = FileProbe::Of(path, own);
    return probe.headBytes >= 2 && probe.head[0] == 'B' && probe.head[1] == 'M';
}

bool CFormatBMP::CanSave(const ImageData* image)
{
    if (!image)
        return false;
    switch (image->GetFormat())
    {
    case QZ::Graphic::FormatP8:
    case QZ::Graphic::FormatX1R5G5B5:
    case QZ::Graphic::FormatR8G8B8:
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatP4:
    case QZ::Graphic::FormatP1:
        return true;
    default:
        return false;
    }
}

namespace
{
ImageSet* ReadBitmap(const char* path)
{
    QZ::IO::FileStream file = FileProbe::Open(path);
    if (!file.IsGood())
        return nullptr;
    uint8_t header[54];
    if (file.ReadBlock(header, sizeof header) != sizeof header)
        return nullptr;
    int32_t width = int32_t(LittleEndian::Load32(header + 18));
    int32_t storedHeight = int32_t(LittleEndian::Load32(header + 22));
    uint32_t bits = LittleEndian::Load16(header + 28);
    uint32_t compression = LittleEndian::Load32(header + 30);
    uint32_t colorsUsed = LittleEndian::Load32(header + 46);

    uint32_t format = FormatOfBitCount(bits);
    if (format == QZ::Graphic::FormatNone)
    {
        DebugLog("CFormatBMP::Load  biBitCount %d not supported yet.\n", int(bits));
        return nullptr;
    }
    bool bottomUp = storedHeight > 0;
    long long height = storedHeight < 0 ? -(long long)storedHeight : storedHeight;
    if (!IsAcceptedImageSide(width) || !IsAcceptedImageSide(height))
    {
        DebugLog("CFormatBMP::Load  size %dx%d not supported.\n", int(width), int(storedHeight));
        return nullptr;
    }

    bool fiveSixFive = false;
    if (bits == 16 && compression == 3)
    {
        uint8_t masks[12];
        if (file.ReadBlock(masks, sizeof masks) == sizeof masks && LittleEndian::Load32(masks) == 0xF800)
            fiveSixFive = true;
    }
    else if (bits == 32 && compression == 3)
        SkipBytes(file, 12);

    uint8_t table[256 * 4] = {};
    uint32_t entries = 0;
    if (bits <= 8)
    {
        uint32_t tableSize = 1u << bits;
        entries = colorsUsed == 0 || colorsUsed > tableSize ? tableSize : colorsUsed;
        file.ReadBlock(table, entries * 4);
    }

    bool runLength = (bits == 8 && compression == 1) || (bits == 4 && compression == 2);
    uint32_t rowBytes = uint32_t(ImageData::LineBytesOf(format, width));
    uint32_t pad = (4 - rowBytes % 4) % 4;
    // A run of up to 255 pixels takes two bytes.
    if (DeclaresMoreThanItHolds(uint64_t(runLength ? rowBytes : rowBytes + pad) * uint64_t(height), file.BytesLeft(),
                                runLength ? 128 : 1))
    {
        DebugLog("CFormatBMP::Load  size %dx%d is more than the file holds.\n", int(width), int(storedHeight));
        return nullptr;
    }

    // 5-6-5 rows become 5-5-5 in place as they are read.
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, int(height), format, 0))
        return nullptr;
    for (uint32_t i = 0; i < entries; ++i)
        image->GetPalette().SetColor(i, table[i * 4 + 2], table[i * 4 + 1], table[i * 4]);

    if (runLength)
        DecodeRunLength(file, *image, bottomUp, bits == 4);
    else
        for (long long i = 0; i < height; ++i)
        {
            uint8_t* row = image->GetRow(int(bottomUp ? height - 1 - i : i));
            if (file.ReadBlock(row, rowBytes) != rowBytes)
                break;
            if (fiveSixFive)
                FiveSixFiveToFiveFiveFive(row, uint32_t(width));
            SkipBytes(file, pad);
        }

    auto set = std::make_unique<ImageSet>();
    set->AddFrame(image.release(), nullptr);
    return set.release();
}
}

ImageSet* CFormatBMP::Load(const char* path)
{
    try
    {
        return ReadBitmap(path);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("CFormatBMP::Load  out of memory.\n");
        return nullptr;
    }
}

bool CFormatBMP::Save(const char* path, const ImageData* image, const ImageData*)
{
    if (!CanSave(image) || !image->GetBuffer() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    QZ::IO::FileStream file(path, 2);
    if (!file.IsGood())
        return false;

    uint32_t depth = uint32_t(ImageData::DepthOfFormat(image->GetFormat()));
    // Indexed files carry the palette, at most the format's table size; a
    // table that is not full is named by the colours-used count.
    uint32_t entries = 0;
    uint32_t colorsUsed = 0;
    if (depth <= 8)
    {
        uint32_t tableSize = 1u << depth;
        entries = image->GetPalette().Count();
        entries = entries == 0 || entries > tableSize ? tableSize : entries;
        colorsUsed = entries == tableSize ? 0 : entries;
    }

    file.WriteU16(0x4D42);
    file.WriteU32(0);
    file.WriteU32(0);
    file.WriteU32(0);
    file.WriteU32(40);
    file.WriteI32(image->GetWidth());
    file.WriteI32(image->GetHeight());
    file.WriteU16(1);
    file.WriteU16(uint16_t(depth));
    for (uint32_t value : {0u, 0u, 0u, 0u, colorsUsed, 0u})
        file.WriteU32(value);
    const Palette& palette = image->GetPalette();
    for (uint32_t i = 0; i < entries; ++i)
    {
        bool present = i < palette.Count();
        uint8_t entry[4] = {present ? palette.Blue(i) : uint8_t(0), present ? palette.Green(i) : uint8_t(0),
                            present ? palette.Red(i) : uint8_t(0), 0};
        file.WriteBlock(entry, 4);
    }

    uint32_t rowBytes = uint32_t(image->GetLineBytes());
    uint32_t pad = (4 - rowBytes % 4) % 4;
    const uint8_t zeros[4] = {};
    bool written = true;
    for (int row = image->GetHeight() - 1; row >= 0 && written; --row)
        written = file.WriteBlock(image->GetRow(row), rowBytes) == rowBytes && file.WriteBlock(zeros, pad) == pad;
    file.Flush();
    uint64_t size = file.GetPosition();
    file.SetPosition(2, 0);
    file.WriteU32(uint32_t(size));
    file.SetPosition(10, 0);
    file.WriteU32(54 + 4 * entries);
    file.Close();
    return written;
}
