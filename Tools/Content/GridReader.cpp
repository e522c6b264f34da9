/*
 * Parses palette blocks and letter grids from a SourceReader and turns palette letters into ARGB
 * colours. Every malformed line is reported through source.Fail with a message naming the problem.
 */
#include "GridReader.h"

#include <cstdio>

namespace Content
{
namespace
{
void ExpectEnd(SourceReader& source)
{
    std::vector<std::string> words;
    if (!source.NextDirective(words) || words.size() != 1 || words[0] != "end")
        source.Fail("expected 'end' after the grid rows");
}

std::string Printable(char letter)
{
    const auto byte = static_cast<unsigned char>(letter);
    // Visible ASCII is shown quoted. Spaces, control bytes and high bytes are shown in hex, such
    // as 0x20, so the message stays readable.
    if (byte >= 33 && byte < 127)
        return std::string("'") + letter + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    return code;
}
}

void ReadPalette(SourceReader& source, Palette& palette)
{
    std::vector<std::string> words;
    while (source.NextDirective(words))
    {
        if (words.size() == 1 && words[0] == "end")
            return;
        if (words.size() != 2 || words[0].size() != 1)
            source.Fail("a palette line is a letter and a colour");
        const char letter = words[0][0];
        // The palette map may already hold letters from an earlier block, so a repeat across
        // blocks fails too.
        if (palette.count(letter))
            source.Fail("palette letter " + Printable(letter) + " given twice");
        const std::string& colour = words[1];
        if (colour == "transparent")
        {
            // "transparent" stores 0, which is alpha 0 and black.
            palette[letter] = 0;
            continue;
        }
        if ((colour.size() != 6 && colour.size() != 8) || colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            source.Fail("colour '" + colour + "' is not RRGGBB or AARRGGBB");
        // The hex test above keeps stoul from meeting a bad digit. Six digits get full alpha, so
        // 'FF8000' becomes 0xFFFF8000, while '80FF8000' keeps its alpha of 0x80.
        uint32_t value = uint32_t(std::stoul(colour, nullptr, 16));
        if (colour.size() == 6)
            value |= 0xFF000000;
        palette[letter] = value;
    }
    source.Fail("the palette has no 'end'");
}

Pixels ReadGrid(SourceReader& source, const Palette& palette, int32_t width, int32_t height)
{
    Pixels pixels(width, height);
    for (int32_t y = 0; y < height; ++y)
    {
        const std::string row = source.NextRawLine();
        // A row reading 'end' means the grid stopped early. y is the number of rows read so far.
        if (row == "end")
            source.Fail("only " + std::to_string(y) + " rows, expected " + std::to_string(height));
        // The row size is compared as int64_t, so a very long row cannot wrap the comparison.
        if (int64_t(row.size()) != width)
            source.Fail("ragged row: " + std::to_string(row.size()) + " pixels, expected " + std::to_string(width));
        for (int32_t x = 0; x < width; ++x)
        {
            // Each character is looked up as a palette letter. '.' works only if the palette holds
            // it.
            const auto found = palette.find(row[size_t(x)]);
            if (found == palette.end())
                source.Fail("column " + std::to_string(x + 1) + ": unknown palette letter " + Printable(row[size_t(x)]));
            pixels.At(x, y) = found->second;
        }
    }
    // The grid must be closed by its own 'end', read as a directive.
    ExpectEnd(source);
    return pixels;
}

uint32_t PaletteColour(const SourceReader& source, const Palette& palette, const std::string& letter)
{
    // The size check makes letter[0] valid, and the count check makes the at() call below find its
    // key.
    if (letter.size() != 1 || !palette.count(letter[0]))
        source.Fail("unknown palette letter '" + letter + "'");
    return palette.at(letter[0]);
}
}
