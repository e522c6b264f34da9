#pragma once
#include "App/ImageSection.h"
#include "App/tVFrameEvent.h"
#include "Data/EventListener.h"
#include "Data/IEventProducer.h"

#include <string>
#include <vector>

class VRenderer;
namespace QZ::Graphic
{
class ImageData;
}

// An image larger than one renderer texture, cut into tiles of one size
// (the last column and row cut to the image) and drawn side by side. It
// listens to frame events so that it gives its textures back (event 8)
// before the renderer is unloaded.
class VHugeTexture : public EventListener<QZ::Gamebase::tVFrameEvent>
{
public:
    using FrameEventProducer = IEventProducer<QZ::Gamebase::tVFrameEvent>;

    // Either may be null.
    VHugeTexture(VRenderer* renderer, FrameEventProducer* producer);
    // The copy shares no textures with the source: it starts without tiles
    // and loads the source's file again when it is first drawn.
    VHugeTexture(const VHugeTexture& other);
    VHugeTexture& operator=(const VHugeTexture&) = delete;
    ~VHugeTexture() override;

    // Listens to the new producer instead of the old one; tiles stay.
    void Attach(VRenderer* renderer, FrameEventProducer* producer);
    // Gives back the tiles held, then loads the image file in tiles of the
    // size. False without a renderer, for an empty tile size, for a file no
    // format loads, or when a tile texture cannot be created.
    bool Load(const char* path, int tileWidth, int tileHeight);
    bool CopyImageToTiles(QZ::Graphic::ImageData& image);
    // Draws every tile with the given renderer at its place from (x, y).
    void Display(VRenderer* renderer, int x, int y, uint32_t colour);
    // Gives every tile texture back to the renderer.
    void Release();
    // 4: handled; 8: tiles released, renderer and producer forgotten.
    bool ProcessEvent(const QZ::Gamebase::tVFrameEvent& event) override;

    const std::string& GetFileName() const { return m_fileName; }
    const std::vector<ImageSection>& GetTiles() const { return m_tiles; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }

private:
    int TileWidthAt(int column, int imageWidth) const;
    int TileHeightAt(int row, int imageHeight) const;

    // Tile (column c, row r) is element c * rows + r.
    std::vector<ImageSection> m_tiles;
    VRenderer* m_renderer = nullptr;
    FrameEventProducer* m_producer = nullptr;
    std::string m_fileName;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_loadOnDraw = false;
};
