/*
 * Parses a sheet source into a Sheet of named pictures, cuts, animations, tilesets, layouts and
 * icons. Pictures are drawn from palette grids or derived from earlier ones. SheetReader reads the
 * 'sheet NAME FILE' header, then hands each directive line to a handler that reads any further
 * lines of its block and adds to m_sheet. Pictures and cuts share one set of names. Every
 * reference must name something declared on an earlier line, so declaration order matters.
 */
#include "Sheet.h"

#include <set>

namespace Content
{
namespace
{
class SheetReader
{
public:
    explicit SheetReader(SourceReader& source) : m_source(source) {}

    Sheet Read();

private:
    void Directive(const std::vector<std::string>& words);
    void Sprite(const std::vector<std::string>& words);
    void Derived(const std::vector<std::string>& words);
    void Scene(const std::vector<std::string>& words);
    void CutDirective(const std::vector<std::string>& words);
    void Animation(const std::vector<std::string>& words);
    void Tileset(const std::vector<std::string>& words);
    void Layout(const std::vector<std::string>& words);
    void Icon(const std::vector<std::string>& words);

    void Expect(const std::vector<std::string>& words, size_t low, size_t high) const;
    void Claim(const std::string& name);
    void AddPicture(const std::string& name, Pixels pixels);
    const Pixels& Picture(const std::string& name) const;
    bool IsSection(const std::string& name) const;
    uint32_t Colour(const std::string& letter) const { return PaletteColour(m_source, m_sheet.palette, letter); }
    void Gradient(const std::vector<std::string>& words, size_t from, Pixels& pixels) const;

    SourceReader& m_source;
    Sheet m_sheet;
    // Names of pictures and cuts together. An animation frame or a tile section may name either.
    std::set<std::string> m_names;
    // Animation names are kept in their own set, so an animation may share a name with a picture
    // or cut.
    std::set<std::string> m_animationNames;
};

Sheet SheetReader::Read()
{
    std::vector<std::string> words;
    if (!m_source.NextDirective(words) || words[0] != "sheet")
        m_source.Fail("a sheet source starts with 'sheet NAME FILE'");
    // The header is three words plus an optional width= option.
    Expect(words, 3, 4);
    m_sheet.name = words[1];
    m_sheet.file = words[2];
    std::string width;
    if (FindOption(words, 3, "width", width))
        m_sheet.packWidth = int32_t(ParseNumber(m_source, width, 16, MaxSheetSide));
    while (m_source.NextDirective(words))
        Directive(words);
    // Cuts, animations and other entries alone do not count; at least one picture is required.
    if (m_sheet.order.empty())
        m_source.Fail("the sheet holds no picture");
    // m_sheet is moved out, so the reader's sheet is left moved-from after Read.
    return std::move(m_sheet);
}

void SheetReader::Directive(const std::vector<std::string>& words)
{
    const std::string& verb = words[0];
    if (verb == "palette")
    {
        Expect(words, 1, 1);
        // The palette is shared by every later sprite. Letters from a second palette block join
        // it, and a letter already given still fails.
        ReadPalette(m_source, m_sheet.palette);
    }
    else if (verb == "sprite")
        Sprite(words);
    else if (verb == "mirror" || verb == "flip" || verb == "rotate")
        Derived(words);
    else if (verb == "scene")
        Scene(words);
    else if (verb == "cut")
        CutDirective(words);
    else if (verb == "animation")
        Animation(words);
    else if (verb == "tileset")
        Tileset(words);
    else if (verb == "layout")
        Layout(words);
    else if (verb == "icon")
        Icon(words);
    else
        m_source.Fail("unknown directive '" + verb + "'");
}

// low and high count the directive word too, so the message subtracts one. Expect(words, 3, 5)
// reads as '2 to 4 words'.
void SheetReader::Expect(const std::vector<std::string>& words, size_t low, size_t high) const
{
    if (words.size() < low || words.size() > high)
        m_source.Fail("'" + words[0] + "' takes " + std::to_string(low - 1) + " to " + std::to_string(high - 1) + " words");
}

void SheetReader::Claim(const std::string& name)
{
    // A name already claimed by any picture or cut fails, whichever kind claimed it.
    if (!m_names.insert(name).second)
        m_source.Fail("the name '" + name + "' is used twice");
}

void SheetReader::AddPicture(const std::string& name, Pixels pixels)
{
    // The size is checked before the name is claimed, so an oversized picture fails with its own
    // message.
    if (pixels.width > MaxPictureSide || pixels.height > MaxPictureSide)
        m_source.Fail("'" + name + "' would be larger than " + std::to_string(MaxPictureSide) + "x" + std::to_string(MaxPictureSide));
    Claim(name);
    m_sheet.order.push_back(name);
    m_sheet.pictures[name] = std::move(pixels);
}

const Pixels& SheetReader::Picture(const std::string& name) const
{
    // Only pictures are looked up here, so a cut cannot serve as a source for a derived picture,
    // scene, legend or icon.
    const auto found = m_sheet.pictures.find(name);
    if (found == m_sheet.pictures.end())
        m_source.Fail("no picture named '" + name + "' before this line");
    return found->second;
}

bool SheetReader::IsSection(const std::string& name) const
{
    return m_names.count(name) != 0;
}

void SheetReader::Sprite(const std::vector<std::string>& words)
{
    Expect(words, 3, 5);
    int32_t width, height;
    // The words are 'sprite NAME WxH', followed by up to two options, scale= and outline=.
    ParseSize(m_source, words[2], MaxPictureSide, width, height);
    std::string value;
    int32_t scale = 1;
    if (FindOption(words, 3, "scale", value))
        scale = int32_t(ParseNumber(m_source, value, 1, 16));
    Pixels pixels = ReadGrid(m_source, m_sheet.palette, width, height);
    // The scaled size is checked in 64 bits after the grid is read. A 40-pixel sprite at scale 16
    // would be 640 wide.
    if (int64_t(width) * scale > MaxPictureSide || int64_t(height) * scale > MaxPictureSide)
        m_source.Fail("'" + words[1] + "' scaled by " + std::to_string(scale) + " is too large");
    if (scale > 1)
        pixels = Scaled(pixels, scale);
    // The outline is added after scaling, so it stays one pixel thick.
    if (FindOption(words, 3, "outline", value))
        AddOutline(pixels, Colour(value));
    AddPicture(words[1], std::move(pixels));
}

void SheetReader::Derived(const std::vector<std::string>& words)
{
    const bool rotate = words[0] == "rotate";
    // mirror and flip take NAME SOURCE, while rotate also takes DEGREES.
    Expect(words, rotate ? 4 : 3, rotate ? 4 : 3);
    const Pixels& source = Picture(words[2]);
    Pixels result;
    if (words[0] == "mirror")
        result = Mirrored(source);
    else if (words[0] == "flip")
        result = Flipped(source);
    else
    {
        // The range 90 to 270 together with the multiple-of-90 test leaves exactly 90, 180 and
        // 270.
        const int64_t degrees = ParseNumber(m_source, words[3], 90, 270);
        if (degrees % 90 != 0)
            m_source.Fail("rotations are 90, 180 or 270 degrees");
        result = Rotated(source, int32_t(degrees));
    }
    AddPicture(words[1], std::move(result));
}

void SheetReader::Gradient(const std::vector<std::string>& words, size_t from, Pixels& pixels) const
{
    std::string value;
    // fill and gradient may both be given. The gradient is applied second and overwrites the fill.
    if (FindOption(words, from, "fill", value))
        FillGradient(pixels, Colour(value), Colour(value));
    if (FindOption(words, from, "gradient", value))
    {
        const size_t comma = value.find(',');
        if (comma == std::string::npos)
            m_source.Fail("a gradient is two palette letters, 'top,bottom'");
        FillGradient(pixels, Colour(value.substr(0, comma)), Colour(value.substr(comma + 1)));
    }
}

void SheetReader::Scene(const std::vector<std::string>& words)
{
    Expect(words, 3, 5);
    int32_t width, height;
    ParseSize(m_source, words[2], MaxPictureSide, width, height);
    // A scene starts fully transparent unless fill or gradient paints it.
    Pixels pixels(width, height);
    Gradient(words, 3, pixels);
    std::vector<std::string> line;
    while (m_source.NextDirective(line))
    {
        if (line.size() == 1 && line[0] == "end")
        {
            AddPicture(words[1], std::move(pixels));
            return;
        }
        if (line[0] != "stamp" || line.size() != 4)
            m_source.Fail("a scene holds 'stamp PICTURE X Y' lines");
        // Stamps blend in line order. Offsets may be negative, so a picture can hang off any edge
        // and be clipped.
        Stamp(pixels, Picture(line[1]), int32_t(ParseNumber(m_source, line[2], -MaxPictureSide, MaxPictureSide)),
              int32_t(ParseNumber(m_source, line[3], -MaxPictureSide, MaxPictureSide)));
    }
    m_source.Fail("the scene has no 'end'");
}

void SheetReader::CutDirective(const std::vector<std::string>& words)
{
    Expect(words, 7, 7);
    const Pixels& picture = Picture(words[2]);
    Cut cut{words[1], words[2], 0, 0, 0, 0};
    // Each bound depends on the values before it, so the cut always lies inside its picture. With
    // x at 10 in a 32-wide picture, widths 1 to 22 are allowed.
    cut.x = int32_t(ParseNumber(m_source, words[3], 0, picture.width - 1));
    cut.y = int32_t(ParseNumber(m_source, words[4], 0, picture.height - 1));
    cut.width = int32_t(ParseNumber(m_source, words[5], 1, picture.width - cut.x));
    cut.height = int32_t(ParseNumber(m_source, words[6], 1, picture.height - cut.y));
    // The cut is claimed only after its bounds pass. From then on its name counts as a section for
    // frames and tiles.
    Claim(cut.name);
    m_sheet.cuts.push_back(cut);
}

void SheetReader::Animation(const std::vector<std::string>& words)
{
    Expect(words, 4, 1000);
    // The second word is a number from 1 to 60000, and every word after it is a frame. Frames may
    // repeat.
    AnimationDef animation{words[1], ParseFloat(m_source, words[2], 1, 60000), {}};
    for (size_t i = 3; i < words.size(); ++i)
    {
        if (!IsSection(words[i]))
            m_source.Fail("frame '" + words[i] + "' names no picture or cut");
        animation.frames.push_back(words[i]);
    }
    // The name is tested after the frames, so a bad frame is reported first.
    if (!m_animationNames.insert(animation.name).second)
        m_source.Fail("the animation '" + animation.name + "' is given twice");
    m_sheet.animations.push_back(animation);
}

void SheetReader::Tileset(const std::vector<std::string>& words)
{
    Expect(words, 2, 2);
    TilesetDef tileset{words[1], {}};
    std::vector<std::string> line;
    while (m_source.NextDirective(line))
    {
        if (line.size() == 1 && line[0] == "end")
        {
            if (tileset.tiles.empty())
                m_source.Fail("the tileset has no tile");
            m_sheet.tilesets.push_back(tileset);
            return;
        }
        // A three-word line whose third word is 'anim' is read as a section named anim.
        if (line[0] != "tile" || (line.size() != 3 && !(line.size() == 4 && line[2] == "anim")))
            m_source.Fail("a tileset holds 'tile FLAGS SECTION' or 'tile FLAGS anim ANIMATION' lines");
        // The flags must be a number from 0 to 0x7FFFFFFF.
        TileDef tile{ParseNumber(m_source, line[1], 0, 0x7FFFFFFF), "", ""};
        if (line.size() == 4)
        {
            // An animation must be declared before any tile that uses it.
            if (!m_animationNames.count(line[3]))
                m_source.Fail("no animation named '" + line[3] + "' before this line");
            tile.animation = line[3];
        }
        else
        {
            if (!IsSection(line[2]))
                m_source.Fail("tile section '" + line[2] + "' names no picture or cut");
            tile.section = line[2];
        }
        tileset.tiles.push_back(tile);
    }
    m_source.Fail("the tileset has no 'end'");
}

void SheetReader::Layout(const std::vector<std::string>& words)
{
    Expect(words, 4, 5);
    int32_t width, height;
    ParseSize(m_source, words[2], MaxSheetSide, width, height);
    const int32_t cell = int32_t(ParseNumber(m_source, words[3], 1, 256));
    LayoutDef layout{words[1], Pixels(width, height)};
    Gradient(words, 4, layout.pixels);
    std::map<char, std::string> legend;
    std::vector<std::string> line;
    int32_t row = 0;
    while (m_source.NextDirective(line))
    {
        if (line.size() == 1 && line[0] == "end")
        {
            m_sheet.layouts.push_back(std::move(layout));
            return;
        }
        if (line[0] == "legend" && line.size() == 3 && line[1].size() == 1)
        {
            // Picture is called here only for its check that the legend names an existing picture.
            // A letter given again maps to the later picture for the rows that follow.
            Picture(line[2]);
            legend[line[1][0]] = line[2];
            continue;
        }
        if (line[0] != "row" || line.size() != 2)
            m_source.Fail("a layout holds 'legend LETTER PICTURE' and 'row CELLS' lines");
        // Row r is drawn at y = r * cell, so it must start inside the layout.
        if (int64_t(row) * cell >= height)
            m_source.Fail("more rows than the layout is high");
        const std::string& cells = line[1];
        // The last cell may hang past the right edge. With width 100 and cell 16, up to 7 cells
        // fit, since 7 * 16 = 112 is within 100 + 15 = 115.
        if (int64_t(cells.size()) * cell > int64_t(width) + cell - 1)
            m_source.Fail("the row is wider than the layout");
        for (size_t i = 0; i < cells.size(); ++i)
        {
            // '.' leaves the cell showing the background.
            if (cells[i] == '.')
                continue;
            const auto found = legend.find(cells[i]);
            if (found == legend.end())
                m_source.Fail(std::string("no legend for the cell letter '") + cells[i] + "'");
            // Each picture is stamped at its cell's top-left corner and may be larger than a cell.
            // Stamp clips it at the layout's edges.
            Stamp(layout.pixels, Picture(found->second), int32_t(i) * cell, row * cell);
        }
        ++row;
    }
    m_source.Fail("the layout has no 'end'");
}

void SheetReader::Icon(const std::vector<std::string>& words)
{
    // An icon takes one to eight pictures, each square and at most 256 pixels wide.
    Expect(words, 3, 10);
    IconDef icon{words[1], {}};
    for (size_t i = 2; i < words.size(); ++i)
    {
        const Pixels& picture = Picture(words[i]);
        if (picture.width != picture.height || picture.width > 256)
            m_source.Fail("icon picture '" + words[i] + "' is not square or larger than 256");
        icon.pictures.push_back(words[i]);
    }
    m_sheet.icons.push_back(icon);
}
}

Sheet ReadSheet(SourceReader& source)
{
    // Each call uses a fresh reader, so names from one sheet never carry into the next.
    return SheetReader(source).Read();
}
}
