#pragma once
#include "Util/ByteBuffer.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class IIOStream;

// The chunks of a level file as records in file order. A chunk whose
// fields fit its payload exactly (bytes after the fields kept as rest) is
// a typed record; any other chunk, and a chunk of an unknown id, is kept
// raw, so writing gives back the bytes that were read.
namespace MapChunkId
{
enum : uint16_t
{
    Header = 0x7000,
    TileLayer = 0x7010,
    SectionedLayer = 0x7011,
    Objects = 0x7020,
    Object = 0x7021,
    CameraBounds = 0x7030,
    Trigger = 0x7031,
    ExtraData = 0x7032,
    Property = 0x8000
};
}

struct MapRawChunk
{
    uint16_t id = 0;
    ByteBuffer payload;
    // Above the payload's size only for a chunk cut short by the end.
    uint32_t declaredLength = 0;
};

struct MapTileLayer
{
    std::string name;
    uint32_t type = 0;
    std::string tileset;
    uint32_t tileWidth = 32;
    uint32_t tileHeight = 32;
    int32_t width = 0;
    int32_t height = 0;
    // Columns * rows values when both sides are sound, else none.
    std::vector<uint16_t> cells;
    uint8_t parallax = 0;
    ByteBuffer rest;

    // Columns and rows as the stored sizes give them; 0 and 0 when a tile
    // side lies outside 1 .. MaxTileSide.
    int64_t Columns() const;
    int64_t Rows() const;
    bool SidesValid() const;
};

struct MapSectionedLayer
{
    std::string name;
    uint32_t type = 1;
    int32_t sectionWidth = 640;
    int32_t sectionHeight = 640;
    uint8_t parallax = 0;
    ByteBuffer rest;
};

struct MapObject
{
    std::string type;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    ByteBuffer rest;
};

struct MapObjects
{
    std::vector<std::variant<MapObject, MapRawChunk>> entries;
    // Fewer than six bytes after the last nested chunk.
    ByteBuffer tail;
};

struct MapCameraBounds
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    ByteBuffer rest;
};

struct MapTrigger
{
    uint32_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t type = 0;
    uint32_t flags = 1;
    std::string firstText;
    std::string secondText;
    uint32_t extraDataId = 0xFFFFFFFF;
    ByteBuffer rest;
};

struct MapExtraData
{
    int32_t id = -1;
    uint32_t type = 0;
    int32_t tileX = 0, tileY = 0;
    int32_t reserved1 = 0, reserved2 = 0;
    std::string text;
    ByteBuffer rest;
};

struct MapProperty
{
    std::string key;
    std::string value;
    ByteBuffer rest;
};

using MapRecord = std::variant<MapRawChunk, MapTileLayer, MapSectionedLayer, MapObjects, MapCameraBounds,
                               MapTrigger, MapExtraData, MapProperty>;

class MapFile
{
public:
    static constexpr int32_t MaxTileSide = 4096;

    // Reads the whole stream. False when a chunk was cut short or did not
    // parse; its records are kept raw.
    bool Read(IIOStream& stream);
    bool Read(const ByteBuffer& bytes);
    bool Write(IIOStream& stream) const;
    ByteBuffer ToBytes() const;

    // The record of one chunk; numbers past the payload read 0 and strings
    // what remains. exact tells whether the fields fit the payload.
    static MapRecord Parse(uint16_t id, const ByteBuffer& payload, bool& exact);
    static MapObject ParseObject(const ByteBuffer& payload, bool& exact);
    static uint16_t IdOf(const MapRecord& record);
    static ByteBuffer Encode(const MapRecord& record);

    std::vector<MapRecord> records;
    // Fewer than six bytes after the last chunk.
    ByteBuffer tail;
};
