/*
 * Reads and writes the level file as a run of chunks, each a 16-bit id, a 32-bit declared length
 * and a payload. Read splits the bytes and parses each payload into a typed record through the
 * shared field lists. A chunk that does not parse exactly, or whose declared length the bytes do
 * not cover, is kept raw with that declared length. ToBytes encodes typed records through the same
 * lists plus their leftover bytes and writes raw chunks as they were read. A file read and written
 * back therefore keeps its extra bytes, declared lengths and trailing tail.
 */
#include "World/MapFile.h"
#include "Data/DataChunk.h"
#include "Data/IIOStream.h"

#include <algorithm>

namespace
{
// Reads little-endian fields from a payload; past the end numbers are 0,
// strings keep what remains, and short is set.
class FieldReader
{
public:
    explicit FieldReader(const ByteBuffer& bytes) : m_bytes(bytes) {}

    // m_at never passes the size, because Number jumps to the end and String clamps, so this
    // cannot wrap.
    uint32_t Left() const { return m_bytes.Size() - m_at; }
    bool Short() const { return m_short; }

    uint8_t U8() { return uint8_t(Number(1)); }
    uint16_t U16() { return uint16_t(Number(2)); }
    uint32_t U32() { return uint32_t(Number(4)); }
    int32_t I32() { return int32_t(U32()); }

    // The forms the shared field lists use.
    void U8(uint8_t& v) { v = U8(); }
    void U32(uint32_t& v) { v = U32(); }
    void I32(int32_t& v) { v = I32(); }
    void String(std::string& text) { text = String(); }

    std::string String()
    {
        uint32_t count = U32();
        // A length past the end takes what is left: a count of 10 with 4 bytes left yields those 4
        // bytes and marks the read short.
        if (count > Left())
        {
            m_short = true;
            count = Left();
        }
        std::string text(reinterpret_cast<const char*>(m_bytes.Data()) + m_at, count);
        m_at += count;
        return text;
    }

    // Whatever the field list did not read is kept in the record's rest so that encoding can write
    // it back.
    ByteBuffer Rest()
    {
        ByteBuffer rest = m_bytes.SubBuffer(m_at);
        m_at = m_bytes.Size();
        return rest;
    }

private:
    uint64_t Number(uint32_t width)
    {
        // Once short, the reader sits at the end, so every later number reads 0 and every later
        // string is empty.
        if (Left() < width)
        {
            m_short = true;
            m_at = m_bytes.Size();
            return 0;
        }
        uint64_t value = 0;
        for (uint32_t i = 0; i < width; ++i)
            value |= uint64_t(m_bytes.Data()[m_at + i]) << (8 * i);
        m_at += width;
        return value;
    }

    const ByteBuffer& m_bytes;
    uint32_t m_at = 0;
    bool m_short = false;
};

struct Chunk
{
    uint16_t id;
    // Larger than the payload's size when the bytes ended inside the chunk.
    uint32_t declared;
    ByteBuffer payload;
};

// Splits bytes into chunks; the bytes after the last header go to tail.
// A chunk longer than what is left keeps what is there.
std::vector<Chunk> SplitChunks(const ByteBuffer& bytes, ByteBuffer& tail)
{
    std::vector<Chunk> chunks;
    uint32_t at = 0;
    // A header takes 6 bytes, 2 for the id and 4 for the length; fewer remaining bytes go to tail.
    while (bytes.Size() - at >= 6)
    {
        Chunk chunk;
        chunk.id = bytes.U16At(at);
        chunk.declared = bytes.U32At(at + 2);
        at += 6;
        // Ten bytes left after a header declaring 100 give a 10-byte payload with declared still
        // 100.
        uint32_t length = std::min(chunk.declared, bytes.Size() - at);
        chunk.payload = bytes.SubBuffer(at, length);
        at += length;
        chunks.push_back(std::move(chunk));
    }
    tail = bytes.SubBuffer(at);
    return chunks;
}

class FieldWriter
{
public:
    void U8(uint8_t v) { bytes.AppendU8(v); }
    void U16(uint16_t v) { bytes.AppendU16(v); }
    void U32(uint32_t v) { bytes.AppendU32(v); }
    // A signed field is written as its 32-bit pattern, matching I32 on the reading side.
    void I32(int32_t v) { bytes.AppendU32(uint32_t(v)); }
    void String(const std::string& text) { bytes.AppendString(text); }
    void Bytes(const ByteBuffer& more) { bytes.Append(more); }
    void Chunk(uint16_t id, const ByteBuffer& payload, uint32_t declared)
    {
        bytes.AppendU16(id);
        // The declared length is written as given, even when it differs from the payload size, so
        // a raw chunk comes back as it was read.
        bytes.AppendU32(declared);
        bytes.Append(payload);
    }

    ByteBuffer bytes;
};

// The fields of the fixed-shape records in file order, one list for the
// reader and the writer alike; of a tile layer, the fields before its cells.
template <typename IO, typename R> void Fields(IO& io, R& r)
{
    using Record = std::remove_const_t<R>;
    // This order is the file format in both directions; a tile layer's cells and parallax byte
    // follow outside this list, in ParseTileLayer and Encode.
    if constexpr (std::is_same_v<Record, MapTileLayer>)
    {
        io.String(r.name);
        io.U32(r.type);
        io.String(r.tileset);
        io.U32(r.tileWidth);
        io.U32(r.tileHeight);
        io.I32(r.width);
        io.I32(r.height);
    }
    else if constexpr (std::is_same_v<Record, MapObject>)
    {
        io.String(r.type);
        io.I32(r.x);
        io.I32(r.y);
        io.U32(r.flags);
    }
    else if constexpr (std::is_same_v<Record, MapSectionedLayer>)
    {
        io.String(r.name);
        io.U32(r.type);
        io.I32(r.sectionWidth);
        io.I32(r.sectionHeight);
        io.U8(r.parallax);
    }
    else if constexpr (std::is_same_v<Record, MapCameraBounds>)
    {
        io.I32(r.x);
        io.I32(r.y);
        io.I32(r.width);
        io.I32(r.height);
    }
    else if constexpr (std::is_same_v<Record, MapTrigger>)
    {
        io.U32(r.id);
        io.I32(r.x);
        io.I32(r.y);
        io.I32(r.width);
        io.I32(r.height);
        io.U32(r.type);
        io.U32(r.flags);
        io.String(r.firstText);
        io.String(r.secondText);
        io.U32(r.extraDataId);
    }
    else if constexpr (std::is_same_v<Record, MapExtraData>)
    {
        io.I32(r.id);
        io.U32(r.type);
        io.I32(r.tileX);
        io.I32(r.tileY);
        io.I32(r.reserved1);
        io.I32(r.reserved2);
        io.String(r.text);
    }
    else
    {
        static_assert(std::is_same_v<Record, MapProperty>);
        io.String(r.key);
        io.String(r.value);
    }
}

template <typename Record> Record ParseFields(const ByteBuffer& payload, bool& exact)
{
    FieldReader in(payload);
    Record record;
    Fields(in, record);
    // Exact means no field ran past the end; leftover bytes do not spoil it and go to rest
    // instead.
    exact = !in.Short();
    record.rest = in.Rest();
    return record;
}

template <typename Record> void EncodeFields(FieldWriter& out, const Record& record)
{
    Fields(out, record);
    out.Bytes(record.rest);
}
} // namespace

MapObject MapFile::ParseObject(const ByteBuffer& payload, bool& exact)
{
    return ParseFields<MapObject>(payload, exact);
}

namespace
{
MapObjects ParseObjects(const ByteBuffer& payload, bool& exact)
{
    MapObjects objects;
    exact = true;
    for (Chunk& chunk : SplitChunks(payload, objects.tail))
    {
        // Fits when the whole declared length was present.
        bool fits = chunk.declared == chunk.payload.Size();
        if (chunk.id == MapChunkId::Object)
        {
            bool objectExact = false;
            MapObject object = MapFile::ParseObject(chunk.payload, objectExact);
            // An object becomes typed only when it parsed exactly and fitted; otherwise it is kept
            // raw below.
            if (objectExact && fits)
            {
                objects.entries.emplace_back(std::move(object));
                continue;
            }
            // Cut short or damaged: kept as it is, and the lenient reading
            // of the chunk still uses what it holds.
            if (!fits)
                exact = false;
            if (!objectExact)
                exact = false;
        }
        else if (!fits)
            exact = false;
        // Other ids and damaged objects are kept with their declared length; an unknown id that
        // fits leaves exact true.
        objects.entries.emplace_back(MapRawChunk{chunk.id, std::move(chunk.payload), chunk.declared});
    }
    return objects;
}

MapTileLayer ParseTileLayer(const ByteBuffer& payload, bool& exact)
{
    FieldReader in(payload);
    MapTileLayer layer;
    Fields(in, layer);
    // For example, 64x32 units with 16-unit tiles give 4 columns and 2 rows: 8 cells needing 16
    // bytes.
    const int64_t count = layer.Columns() * layer.Rows();
    if (count > 0)
    {
        if (uint64_t(count) * 2 > in.Left())
        {
            // The grid does not fit: nothing after it can be trusted.
            exact = false;
            // The remaining bytes are dropped, so the record keeps no cells, no parallax read from
            // the file and no leftover bytes.
            in.Rest();
            return layer;
        }
        layer.cells.resize(size_t(count));
        for (uint16_t& cell : layer.cells)
            cell = in.U16();
    }
    // Parallax follows the cells; with no cells, it is the byte right after the fields.
    layer.parallax = in.U8();
    exact = !in.Short();
    layer.rest = in.Rest();
    return layer;
}

} // namespace

bool MapTileLayer::SidesValid() const
{
    return tileWidth >= 1 && tileWidth <= uint32_t(MapFile::MaxTileSide) && tileHeight >= 1 &&
           tileHeight <= uint32_t(MapFile::MaxTileSide);
}

int64_t MapTileLayer::Columns() const
{
    // A negative width gives 0 columns, and 70 units of 16-unit tiles give 4 with the remainder
    // dropped; invalid sides give 0, so no grid is read.
    return SidesValid() ? std::max<int64_t>(0, width / int32_t(tileWidth)) : 0;
}

int64_t MapTileLayer::Rows() const
{
    return SidesValid() ? std::max<int64_t>(0, height / int32_t(tileHeight)) : 0;
}

MapRecord MapFile::Parse(uint16_t id, const ByteBuffer& payload, bool& exact)
{
    exact = true;
    switch (id)
    {
    case MapChunkId::TileLayer: return ParseTileLayer(payload, exact);
    case MapChunkId::SectionedLayer: return ParseFields<MapSectionedLayer>(payload, exact);
    case MapChunkId::Objects: return ParseObjects(payload, exact);
    case MapChunkId::CameraBounds: return ParseFields<MapCameraBounds>(payload, exact);
    case MapChunkId::Trigger: return ParseFields<MapTrigger>(payload, exact);
    case MapChunkId::ExtraData: return ParseFields<MapExtraData>(payload, exact);
    case MapChunkId::Property: return ParseFields<MapProperty>(payload, exact);
    // An unknown id comes back raw and never exact.
    default: exact = false; return MapRawChunk{id, payload, payload.Size()};
    }
}

uint16_t MapFile::IdOf(const MapRecord& record)
{
    // Indexed by the record's variant index, so the entries must follow MapRecord's alternative
    // order; index 0, the raw chunk, is answered just below.
    static constexpr uint16_t ids[] = {0,
                                       MapChunkId::TileLayer,
                                       MapChunkId::SectionedLayer,
                                       MapChunkId::Objects,
                                       MapChunkId::CameraBounds,
                                       MapChunkId::Trigger,
                                       MapChunkId::ExtraData,
                                       MapChunkId::Property};
    if (const MapRawChunk* raw = std::get_if<MapRawChunk>(&record))
        return raw->id;
    return ids[record.index()];
}

ByteBuffer MapFile::Encode(const MapRecord& record)
{
    FieldWriter out;
    std::visit(
        [&out](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, MapRawChunk>)
                out.Bytes(r.payload);
            else if constexpr (std::is_same_v<R, MapTileLayer>)
            {
                Fields(out, r);
                for (uint16_t cell : r.cells)
                    out.U16(cell);
                out.U8(r.parallax);
                out.Bytes(r.rest);
            }
            else if constexpr (std::is_same_v<R, MapObjects>)
            {
                for (const auto& entry : r.entries)
                {
                    if (const MapObject* object = std::get_if<MapObject>(&entry))
                    {
                        FieldWriter fields;
                        EncodeFields(fields, *object);
                        // A typed object gets a fresh header carrying its true length.
                        out.Chunk(MapChunkId::Object, fields.bytes, fields.bytes.Size());
                    }
                    else
                    {
                        const MapRawChunk& raw = std::get<MapRawChunk>(entry);
                        out.Chunk(raw.id, raw.payload, raw.declaredLength);
                    }
                }
                // Bytes after the last nested header, too few for another header, are written
                // back.
                out.Bytes(r.tail);
            }
            else
                EncodeFields(out, r);
        },
        record);
    return out.bytes;
}

bool MapFile::Read(const ByteBuffer& bytes)
{
    // tail is replaced by SplitChunks below.
    records.clear();
    bool sound = true;
    for (Chunk& chunk : SplitChunks(bytes, tail))
    {
        bool exact = false;
        MapRecord record = Parse(chunk.id, chunk.payload, exact);
        const bool known = !std::holds_alternative<MapRawChunk>(record);
        // A record is stored typed only when it parsed exactly and its declared length was all
        // present.
        if (exact && chunk.declared == chunk.payload.Size())
            records.push_back(std::move(record));
        else
        {
            // An unknown id with a complete payload is kept raw without making the read unsound.
            if (known || chunk.declared != chunk.payload.Size())
                sound = false;
            records.emplace_back(MapRawChunk{chunk.id, std::move(chunk.payload), chunk.declared});
        }
    }
    return sound;
}

bool MapFile::Read(IIOStream& stream)
{
    ByteBuffer bytes;
    // The reservation is clamped to what a uint32_t holds.
    bytes.Reserve(static_cast<uint32_t>(std::min<uint64_t>(stream.BytesLeft(), UINT32_MAX)));
    uint8_t piece[64 * 1024];
    for (;;)
    {
        // Reading stops at the first read shorter than the 64 KiB piece, including a read of 0
        // bytes.
        uint32_t got = stream.ReadBlock(piece, sizeof piece);
        bytes.AppendData(piece, got);
        if (got < sizeof piece)
            break;
    }
    return Read(bytes);
}

ByteBuffer MapFile::ToBytes() const
{
    ByteBuffer bytes;
    for (const MapRecord& record : records)
    {
        DataChunk chunk(IdOf(record));
        chunk.data = Encode(record);
        const MapRawChunk* raw = std::get_if<MapRawChunk>(&record);
        // The header is written by hand so the declared length stays as it was read; every other
        // record goes through DataChunk with its encoded payload.
        if (raw && raw->declaredLength != raw->payload.Size())
        {
            bytes.AppendU16(raw->id);
            bytes.AppendU32(raw->declaredLength);
            bytes.Append(raw->payload);
        }
        else
            chunk.AppendTo(bytes);
    }
    bytes.Append(tail);
    return bytes;
}

bool MapFile::Write(IIOStream& stream) const
{
    ByteBuffer bytes = ToBytes();
    // An empty output succeeds without writing; otherwise every byte must be written.
    return bytes.Empty() || stream.WriteBlock(bytes.Data(), bytes.Size()) == bytes.Size();
}
