/*
 * Turns a level source into a MapFile whose records follow the source's block order.
 * ReadLevelSource reads one line at a time and hands it to the reader for its keyword. Each reader
 * checks the count of positional words, takes its options with Option, and calls Finish so that
 * any option it did not take fails. Tile layers and object lists read further lines from the same
 * SourceReader, so the main loop goes on after their grid or "end". Two flags keep the order
 * rules: a chunk cut short must end its level, and a tail must end the file.
 */
#include "LevelSource.h"
#include "LevelWords.h"
#include "SourceReader.h"

#include <map>

namespace LevelText
{
namespace
{
using Content::SourceReader;

// With no rest= option this gives an empty buffer; otherwise the value must decode through Hex, or
// the line fails.
ByteBuffer RestOption(LevelLine& line)
{
    std::string hex;
    return line.Option("rest", hex) ? line.Hex(hex) : ByteBuffer();
}

// When the option is absent, width and height keep their current values; "640x480" sets them to
// 640 and 480, each checked against the int32 range.
void SizeOption(LevelLine& line, const char* key, int32_t& width, int32_t& height)
{
    std::string text;
    if (!line.Option(key, text))
        return;
    int64_t a = 0, b = 0;
    line.Pair(text, 'x', INT32_MIN, INT32_MAX, a, b);
    width = int32_t(a);
    height = int32_t(b);
}

// "chunk 0xID [HEX] [length=N]"; a declared length longer than the bytes
// marks a chunk cut short by the end of the file.
MapRawChunk ReadChunk(LevelLine& line)
{
    line.ExpectCount(1, 2, "chunk 0xID [HEX] [length=N]");
    MapRawChunk chunk;
    chunk.id = uint16_t(line.Number(line.Word(0), 0, 0xFFFF));
    if (line.Count() == 2)
        chunk.payload = line.Hex(line.Word(1));
    // Without length= the declared length equals the payload, so the chunk is not cut. "chunk 0x12
    // AABB length=5" holds 2 bytes against 5 declared, which marks it cut.
    chunk.declaredLength = chunk.payload.Size();
    std::string length;
    if (line.Option("length", length))
        chunk.declaredLength = line.U32(length);
    line.Finish();
    return chunk;
}

// After a chunk cut short nothing else can follow at its level.
void CheckCutLast(const SourceReader& source, bool cut)
{
    if (cut)
        source.Fail("a chunk with a declared length must come last");
}

// A declared length below the bytes given fails; the result is true only when the declared length
// is greater, as in 5 declared against 2 given.
bool IsCut(const SourceReader& source, const MapRawChunk& chunk)
{
    if (chunk.declaredLength < chunk.payload.Size())
        source.Fail("the declared length is below the bytes given");
    return chunk.declaredLength > chunk.payload.Size();
}

// size= is required; tile= and size= are both "WxH" pairs, with tile limited to 0..UINT32_MAX and
// size to the int32 range.
MapTileLayer ReadTileLayer(SourceReader& source, LevelLine& line)
{
    line.ExpectCount(1, 1, "tilelayer NAME tile=WxH size=WxH");
    MapTileLayer layer;
    layer.name = line.Word(0);
    line.Option("tileset", layer.tileset);
    std::string text;
    if (line.Option("type", text))
        layer.type = line.U32(text);
    if (line.Option("tile", text))
    {
        int64_t w = 0, h = 0;
        line.Pair(text, 'x', 0, UINT32_MAX, w, h);
        layer.tileWidth = uint32_t(w);
        layer.tileHeight = uint32_t(h);
    }
    if (!line.Option("size", text))
        source.Fail("tilelayer needs size=WxH");
    int64_t w = 0, h = 0;
    line.Pair(text, 'x', INT32_MIN, INT32_MAX, w, h);
    layer.width = int32_t(w);
    layer.height = int32_t(h);
    if (line.Option("parallax", text))
        layer.parallax = uint8_t(line.Number(text, 0, 255));
    layer.rest = RestOption(line);
    line.Finish();

    // A layer with cells is followed by its legend and grid.
    const int64_t columns = layer.Columns();
    const int64_t rows = layer.Rows();
    // When columns times rows is zero, no legend or grid lines are read for this layer.
    if (columns * rows == 0)
        return layer;
    // '.' is preset to 65535, so any grid may use it for empty cells. Legend values stop at 65534,
    // and '.' cannot be mapped again.
    std::map<char, uint16_t> legend{{'.', 0xFFFF}};
    for (;;)
    {
        if (!source.NextLine(text))
            source.Fail("the text ends before the grid of layer " + layer.name);
        LevelLine entry(source, text);
        if (entry.Keyword() == "grid")
        {
            entry.ExpectCount(0, 0, "grid");
            entry.Finish();
            break;
        }
        if (entry.Keyword() != "legend")
            source.Fail("expected 'legend C VALUE' or 'grid' after tilelayer");
        entry.ExpectCount(2, 2, "legend C VALUE");
        entry.Finish();
        const std::string& mark = entry.Word(0);
        // Space, control bytes and DEL are refused as marks, so a mark is always one visible ASCII
        // character.
        if (mark.size() != 1 || mark[0] <= ' ' || mark[0] >= 0x7F)
            source.Fail("a legend mark is one printable character");
        if (mark == ".")
            source.Fail("'.' is the empty cell 65535");
        const auto value = uint16_t(entry.Number(entry.Word(1), 0, 0xFFFE));
        if (!legend.emplace(mark[0], value).second)
            source.Fail("'" + mark + "' is in the legend twice");
    }
    // Rows are read raw, so a row that starts with '#' counts as cells and is not skipped. Cells
    // go in row by row; a 3-column, 2-row layer reads two 3-character rows and ends with 6 cells.
    for (int64_t y = 0; y < rows; ++y)
    {
        const std::string row = source.NextRawLine();
        if (int64_t(row.size()) != columns)
            source.Fail("a grid row of " + std::to_string(row.size()) + " cells where the layer has " +
                        std::to_string(columns) + " columns");
        for (size_t x = 0; x < row.size(); ++x)
        {
            auto found = legend.find(row[x]);
            // The column in the message counts from 1.
            if (found == legend.end())
                source.Fail("column " + std::to_string(x + 1) + ": '" + row[x] + "' is not in the legend");
            layer.cells.push_back(found->second);
        }
    }
    return layer;
}

MapSectionedLayer ReadSectionedLayer(LevelLine& line)
{
    line.ExpectCount(1, 1, "sectionedlayer NAME");
    MapSectionedLayer layer;
    layer.name = line.Word(0);
    std::string text;
    if (line.Option("type", text))
        layer.type = line.U32(text);
    SizeOption(line, "section", layer.sectionWidth, layer.sectionHeight);
    if (line.Option("parallax", text))
        layer.parallax = uint8_t(line.Number(text, 0, 255));
    layer.rest = RestOption(line);
    line.Finish();
    return layer;
}

// Reads object and chunk lines up to "end". The cut flag makes a cut chunk the last entry before
// "end", and a cut chunk rules out a tail.
MapObjects ReadObjects(SourceReader& source, LevelLine& line)
{
    line.ExpectCount(0, 0, "objects [tail=HEX]");
    MapObjects objects;
    std::string text;
    if (line.Option("tail", text))
        objects.tail = line.Hex(text);
    line.Finish();
    bool cut = false;
    while (source.NextLine(text))
    {
        LevelLine entry(source, text);
        if (entry.Keyword() == "end")
        {
            entry.ExpectCount(0, 0, "end");
            entry.Finish();
            if (cut && !objects.tail.Empty())
                source.Fail("a chunk with a declared length leaves no tail");
            // A tail may hold at most 5 bytes.
            if (objects.tail.Size() >= 6)
                source.Fail("a tail holds fewer than 6 bytes");
            return objects;
        }
        // Any line other than "end" after a cut chunk fails here.
        CheckCutLast(source, cut);
        if (entry.Keyword() == "chunk")
        {
            MapRawChunk chunk = ReadChunk(entry);
            cut = IsCut(source, chunk);
            objects.entries.emplace_back(std::move(chunk));
            continue;
        }
        if (entry.Keyword() != "object")
            source.Fail("expected 'object TYPE X Y', 'chunk' or 'end' in objects");
        entry.ExpectCount(3, 3, "object TYPE X Y [flags=N]");
        MapObject object;
        object.type = entry.Word(0);
        object.x = entry.I32(entry.Word(1));
        object.y = entry.I32(entry.Word(2));
        if (entry.Option("flags", text))
            object.flags = entry.U32(text);
        object.rest = RestOption(entry);
        entry.Finish();
        objects.entries.emplace_back(std::move(object));
    }
    // Reached only when the source runs out before "end".
    source.Fail("the text ends inside objects");
}

// ID and extra= go through Id, so a written -1 is stored as 0xFFFFFFFF.
MapTrigger ReadTrigger(LevelLine& line)
{
    line.ExpectCount(5, 5, "trigger ID X Y W H");
    MapTrigger trigger;
    trigger.id = line.Id(line.Word(0));
    trigger.x = line.I32(line.Word(1));
    trigger.y = line.I32(line.Word(2));
    trigger.width = line.I32(line.Word(3));
    trigger.height = line.I32(line.Word(4));
    std::string text;
    if (line.Option("type", text))
        trigger.type = line.U32(text);
    if (line.Option("flags", text))
        trigger.flags = line.U32(text);
    line.Option("first", trigger.firstText);
    line.Option("second", trigger.secondText);
    if (line.Option("extra", text))
        trigger.extraDataId = line.Id(text);
    trigger.rest = RestOption(line);
    line.Finish();
    return trigger;
}

MapExtraData ReadExtra(SourceReader& source, LevelLine& line)
{
    line.ExpectCount(1, 1, "extra ID [type=script|warp|N]");
    MapExtraData extra;
    extra.id = line.I32(line.Word(0));
    std::string text;
    if (line.Option("type", text))
        extra.type = text == "script" ? 1 : text == "warp" ? 2 : line.U32(text);
    int64_t a = 0, b = 0;
    if (line.Option("tile", text))
    {
        line.Pair(text, ',', INT32_MIN, INT32_MAX, a, b);
        extra.tileX = int32_t(a);
        extra.tileY = int32_t(b);
    }
    if (line.Option("reserved", text))
    {
        line.Pair(text, ',', INT32_MIN, INT32_MAX, a, b);
        extra.reserved1 = int32_t(a);
        extra.reserved2 = int32_t(b);
    }
    const bool inlineText = line.Option("text", extra.text);
    extra.rest = RestOption(line);
    // Finish runs before the here-text check, so unknown options are reported first. text= and a
    // here-text together fail.
    line.Finish(true);
    if (line.HasHereText())
    {
        if (inlineText)
            source.Fail("extra has both text= and a here-text");
        extra.text = line.HereText(source);
    }
    return extra;
}

MapProperty ReadProperty(SourceReader& source, LevelLine& line)
{
    line.ExpectCount(1, 2, "property KEY VALUE or property KEY <<TAG");
    MapProperty property;
    property.key = line.Word(0);
    property.rest = RestOption(line);
    line.Finish(true);
    // This fails when both a value and a here-text are given, or when neither is. "property a b"
    // reads b; "property a <<END" reads the lines up to END.
    if (line.HasHereText() == (line.Count() == 2))
        source.Fail("property " + property.key + " needs either a value or a here-text");
    property.value = line.HasHereText() ? line.HereText(source) : line.Word(1);
    return property;
}
}

// The cut and tail flags carry across lines, so the rules on what may come last apply to the whole
// file.
MapFile ReadLevelSource(SourceReader& source)
{
    MapFile file;
    bool cut = false;
    bool tail = false;
    std::string text;
    while (source.NextLine(text))
    {
        LevelLine line(source, text);
        const std::string& keyword = line.Keyword();
        // The tail check comes before the keyword is read, so any line after a tail fails,
        // whatever its block.
        if (tail)
            source.Fail("nothing may follow the tail");
        CheckCutLast(source, cut);
        if (keyword == "tilelayer")
            file.records.emplace_back(ReadTileLayer(source, line));
        else if (keyword == "sectionedlayer")
            file.records.emplace_back(ReadSectionedLayer(line));
        else if (keyword == "objects")
            file.records.emplace_back(ReadObjects(source, line));
        else if (keyword == "camerabounds")
        {
            line.ExpectCount(4, 4, "camerabounds X Y W H");
            MapCameraBounds bounds;
            bounds.x = line.I32(line.Word(0));
            bounds.y = line.I32(line.Word(1));
            bounds.width = line.I32(line.Word(2));
            bounds.height = line.I32(line.Word(3));
            bounds.rest = RestOption(line);
            line.Finish();
            file.records.emplace_back(std::move(bounds));
        }
        else if (keyword == "trigger")
            file.records.emplace_back(ReadTrigger(line));
        else if (keyword == "extra")
            file.records.emplace_back(ReadExtra(source, line));
        else if (keyword == "property")
            file.records.emplace_back(ReadProperty(source, line));
        else if (keyword == "chunk")
        {
            MapRawChunk chunk = ReadChunk(line);
            cut = IsCut(source, chunk);
            file.records.emplace_back(std::move(chunk));
        }
        else if (keyword == "tail")
        {
            line.ExpectCount(1, 1, "tail HEX");
            line.Finish();
            file.tail = line.Hex(line.Word(0));
            // As for object tails, at most 5 bytes are allowed.
            if (file.tail.Size() >= 6)
                source.Fail("a tail holds fewer than 6 bytes");
            tail = true;
        }
        else
            source.Fail("unknown block '" + keyword + "'");
    }
    return file;
}
}
