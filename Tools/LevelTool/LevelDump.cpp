/*
 * Turns a parsed level file into line-based text, one directive per record, in record order. Most
 * fields are written only when they differ from one fixed value. Undecoded bytes appear as hex
 * "rest=" options. Text goes either quoted inline or as a here-text block. A tile layer becomes a
 * legend plus a grid with one character per cell, or an encoded raw chunk when it has more
 * distinct values than marks. Writer gathers the text, which DumpLevel returns as a whole.
 */
#include "LevelDump.h"
#include "LevelWords.h"

#include <map>
#include <set>

namespace LevelText
{
namespace
{
// Marks of the legend: a value below 62 takes its own digit or letter,
// other values the signs, then the digits and letters left over, in value
// order.
constexpr char Marks[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                         "!\"#$%&'()*+,-/:;<=>?@[\\]^_`{|}~";
// Marks has no '.', because the grid uses it for 0xFFFF cells. MarkCount leaves out the literal's
// NUL, giving 93 marks.
constexpr size_t MarkCount = sizeof Marks - 1;
constexpr size_t OwnMarks = 62;

class Writer
{
public:
    Writer& operator<<(const std::string& text)
    {
        out += text;
        return *this;
    }
    Writer& operator<<(int64_t number)
    {
        out += std::to_string(number);
        return *this;
    }
    void Rest(const ByteBuffer& rest)
    {
        if (!rest.Empty())
            *this << " rest=" << rest.ToHexString();
    }
    // Text that FitsHereText accepts goes between "<<TAG" and "TAG" lines. Other text is quoted on
    // the directive's own line.
    void Text(const std::string& text)
    {
        if (!FitsHereText(text))
        {
            *this << " " << Quote(text) << "\n";
            return;
        }
        const std::string tag = HereTag(text);
        *this << " <<" << tag << "\n" << text << "\n" << tag << "\n";
    }
    // A chunk prints its id as four hex digits, then its payload. length= appears only when the
    // declared length differs from the payload size.
    void Chunk(const std::string& indent, uint16_t id, const ByteBuffer& payload, uint32_t declared)
    {
        char number[8];
        std::snprintf(number, sizeof number, "0x%04X", id);
        *this << indent << "chunk " << number;
        if (!payload.Empty())
            *this << " " << payload.ToHexString();
        if (declared != payload.Size())
            *this << " length=" << int64_t(declared);
        *this << "\n";
    }

    std::string out;
};

// The marks of a grid's values; false when there are more values than marks.
bool LegendOf(const std::vector<uint16_t>& cells, std::map<uint16_t, char>& legend)
{
    std::set<uint16_t> values(cells.begin(), cells.end());
    // 0xFFFF is an empty cell, printed as '.', so it takes no mark.
    values.erase(0xFFFF);
    if (values.size() > MarkCount)
        return false;
    std::set<char> used;
    for (uint16_t value : values)
        if (value < OwnMarks)
        {
            // Values below 62 keep their own mark, so value 10 reads as 'A'.
            legend[value] = Marks[value];
            used.insert(Marks[value]);
        }
    size_t next = OwnMarks;
    // Larger values, in ascending order, take the first free mark from index 62 on, wrapping back
    // to digits and letters left unused. With values {1, 70, 100}, 70 gets '!' and 100 gets '"'.
    // The size check guarantees a free mark exists.
    for (uint16_t value : values)
    {
        if (value < OwnMarks)
            continue;
        while (used.count(Marks[next % MarkCount]))
            ++next;
        legend[value] = Marks[next % MarkCount];
        used.insert(legend[value]);
    }
    return true;
}

void DumpTileLayer(Writer& out, const MapTileLayer& layer)
{
    std::map<uint16_t, char> legend;
    if (!LegendOf(layer.cells, legend))
    {
        // The layer keeps its encoded bytes as a chunk whose length matches its payload, so no
        // length= is written.
        out.Chunk("", MapChunkId::TileLayer, MapFile::Encode(layer), MapFile::Encode(layer).Size());
        return;
    }
    out << "tilelayer " << Quote(layer.name);
    if (!layer.tileset.empty())
        out << " tileset=" << Quote(layer.tileset);
    if (layer.type != 0)
        out << " type=" << int64_t(layer.type);
    out << " tile=" << int64_t(layer.tileWidth) << "x" << int64_t(layer.tileHeight);
    out << " size=" << int64_t(layer.width) << "x" << int64_t(layer.height);
    if (layer.parallax != 0)
        out << " parallax=" << int64_t(layer.parallax);
    out.Rest(layer.rest);
    out << "\n";
    // A layer with no cells gets neither a legend nor a grid.
    if (layer.cells.empty())
        return;
    // Legend lines come out in ascending value order, since the map is ordered by value.
    for (const auto& [value, mark] : legend)
        out << "legend " << Quote(std::string(1, mark)) << " " << int64_t(value) << "\n";
    out << "grid\n";
    const size_t columns = size_t(layer.Columns());
    // Each grid row holds Columns() characters, taken from the legend or '.' for 0xFFFF.
    for (size_t at = 0; at < layer.cells.size(); at += columns)
    {
        std::string row;
        for (size_t x = 0; x < columns; ++x)
        {
            const uint16_t value = layer.cells[at + x];
            row += value == 0xFFFF ? '.' : legend[value];
        }
        out << row << "\n";
    }
}

void DumpObjects(Writer& out, const MapObjects& objects)
{
    out << "objects";
    if (!objects.tail.Empty())
        out << " tail=" << objects.tail.ToHexString();
    out << "\n";
    for (const auto& entry : objects.entries)
    {
        // Entries that are raw chunks are printed as chunks indented two spaces, keeping their
        // place among the objects.
        if (const MapRawChunk* raw = std::get_if<MapRawChunk>(&entry))
        {
            out.Chunk("  ", raw->id, raw->payload, raw->declaredLength);
            continue;
        }
        const MapObject& object = std::get<MapObject>(entry);
        out << "  object " << Quote(object.type) << " " << int64_t(object.x) << " " << int64_t(object.y);
        if (object.flags != 0)
            out << " flags=" << int64_t(object.flags);
        out.Rest(object.rest);
        out << "\n";
    }
    out << "end\n";
}

void DumpTrigger(Writer& out, const MapTrigger& trigger)
{
    // The int32_t casts make ids of 2^31 and above print as negatives; 0xFFFFFFFF prints as -1.
    out << "trigger " << int64_t(int32_t(trigger.id)) << " " << int64_t(trigger.x) << " " << int64_t(trigger.y)
        << " " << int64_t(trigger.width) << " " << int64_t(trigger.height);
    if (trigger.type != 0)
        out << " type=" << int64_t(trigger.type);
    if (trigger.flags != 1)
        out << " flags=" << int64_t(trigger.flags);
    if (!trigger.firstText.empty())
        out << " first=" << Quote(trigger.firstText);
    if (!trigger.secondText.empty())
        out << " second=" << Quote(trigger.secondText);
    // An extra id of 0xFFFFFFFF is left out.
    if (trigger.extraDataId != 0xFFFFFFFF)
        out << " extra=" << int64_t(int32_t(trigger.extraDataId));
    out.Rest(trigger.rest);
    out << "\n";
}

void DumpExtra(Writer& out, const MapExtraData& extra)
{
    out << "extra " << int64_t(extra.id);
    // Types 1 and 2 are written by name; any other nonzero type is written as a number.
    if (extra.type == 1)
        out << " type=script";
    else if (extra.type == 2)
        out << " type=warp";
    else if (extra.type != 0)
        out << " type=" << int64_t(extra.type);
    if (extra.tileX != 0 || extra.tileY != 0)
        out << " tile=" << int64_t(extra.tileX) << "," << int64_t(extra.tileY);
    if (extra.reserved1 != 0 || extra.reserved2 != 0)
        out << " reserved=" << int64_t(extra.reserved1) << "," << int64_t(extra.reserved2);
    out.Rest(extra.rest);
    // Text is called only for text that fits a block, because its quoted fallback carries no
    // "text=" key and would print even empty text.
    if (FitsHereText(extra.text))
        out.Text(extra.text);
    else
    {
        if (!extra.text.empty())
            out << " text=" << Quote(extra.text);
        out << "\n";
    }
}
}

std::string DumpLevel(const MapFile& file)
{
    Writer out;
    for (const MapRecord& record : file.records)
    {
        std::visit(
            [&out](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                // if constexpr picks one branch per record alternative at compile time. An
                // alternative with no branch prints nothing.
                if constexpr (std::is_same_v<R, MapRawChunk>)
                    out.Chunk("", r.id, r.payload, r.declaredLength);
                else if constexpr (std::is_same_v<R, MapTileLayer>)
                    DumpTileLayer(out, r);
                else if constexpr (std::is_same_v<R, MapSectionedLayer>)
                {
                    out << "sectionedlayer " << Quote(r.name);
                    // Type 1 and 640x640 sections are left out.
                    if (r.type != 1)
                        out << " type=" << int64_t(r.type);
                    if (r.sectionWidth != 640 || r.sectionHeight != 640)
                        out << " section=" << int64_t(r.sectionWidth) << "x" << int64_t(r.sectionHeight);
                    if (r.parallax != 0)
                        out << " parallax=" << int64_t(r.parallax);
                    out.Rest(r.rest);
                    out << "\n";
                }
                else if constexpr (std::is_same_v<R, MapObjects>)
                    DumpObjects(out, r);
                else if constexpr (std::is_same_v<R, MapCameraBounds>)
                {
                    out << "camerabounds " << int64_t(r.x) << " " << int64_t(r.y) << " " << int64_t(r.width) << " "
                        << int64_t(r.height);
                    out.Rest(r.rest);
                    out << "\n";
                }
                else if constexpr (std::is_same_v<R, MapTrigger>)
                    DumpTrigger(out, r);
                else if constexpr (std::is_same_v<R, MapExtraData>)
                    DumpExtra(out, r);
                else if constexpr (std::is_same_v<R, MapProperty>)
                {
                    out << "property " << Quote(r.key);
                    out.Rest(r.rest);
                    // A property's value is always written through Text, even when empty, either
                    // inline or as a block.
                    out.Text(r.value);
                }
            },
            record);
    }
    // Trailing bytes of the file after the records come last, as hex.
    if (!file.tail.Empty())
        out << "tail " << file.tail.ToHexString() << "\n";
    return out.out;
}
}
