/*
 * Holds an image too large for one texture as a grid of renderer textures and draws them edge to
 * edge. Load reads the file through the image format manager, creates one texture per tile in
 * column-major order and fills them through CopyImageToTiles. Display draws the grid, and Release
 * hands the textures back. The object registers with a frame-event producer: a shutdown event
 * releases the tiles and drops the renderer, after which Load fails and Release does nothing. A
 * copy of a loaded texture remembers the file and tile size and loads its own tiles on its first
 * Display.
 */
#include "App/VHugeTexture.h"

#include "App/VRenderer.h"
#include "Grafik/ContextDescriptor.h"
#include "Grafik/ImageFormatManager.h"

#include <algorithm>
#include <memory>

using QZ::Gamebase::tVFrameEvent;
using QZ::Graphic::ContextDescriptor;
using QZ::Graphic::ImageData;

VHugeTexture::VHugeTexture(VRenderer* renderer, FrameEventProducer* producer)
{
    Attach(renderer, producer);
}

VHugeTexture::VHugeTexture(const VHugeTexture& other)
    : EventListener<tVFrameEvent>(), m_fileName(other.m_fileName), m_tileWidth(other.m_tileWidth),
      m_tileHeight(other.m_tileHeight), m_columns(other.m_columns), m_rows(other.m_rows),
      m_loadOnDraw(!other.m_tiles.empty() || other.m_loadOnDraw)
{
    Attach(other.m_renderer, other.m_producer);
}

VHugeTexture::~VHugeTexture()
{
    // Release runs while the renderer is still known. After a shutdown event both the renderer and
    // the producer are null, so both steps do nothing.
    Release();
    if (m_producer)
        m_producer->RemoveListener(this);
}

void VHugeTexture::Attach(VRenderer* renderer, FrameEventProducer* producer)
{
    // Leaving the old producer first keeps the object from being listed twice, even when the same
    // producer is passed again.
    if (m_producer)
        m_producer->RemoveListener(this);
    m_renderer = renderer;
    m_producer = producer;
    if (m_producer)
        m_producer->AddListener(this);
}

int VHugeTexture::TileWidthAt(int column, int imageWidth) const
{
    // The last column may be narrower. For an image width of 1000 and tiles of 256, columns 0 to 2
    // are 256 wide and column 3 is 1000 - 768 = 232 wide.
    return std::min(m_tileWidth, imageWidth - column * m_tileWidth);
}

int VHugeTexture::TileHeightAt(int row, int imageHeight) const
{
    return std::min(m_tileHeight, imageHeight - row * m_tileHeight);
}

bool VHugeTexture::Load(const char* path, int tileWidth, int tileHeight)
{
    if (!m_renderer || tileWidth <= 0 || tileHeight <= 0)
        return false;
    // Once the argument checks pass, the old tiles go back and the lazy load is cancelled, so a
    // later failure leaves no tiles. The file name and tile size keep their old values until the
    // image has loaded.
    Release();
    m_loadOnDraw = false;
    std::unique_ptr<ImageData> image(ImageFormatManager::Instance().LoadData(path));
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    m_fileName = path;
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    // This rounds up: width 1000 with tiles of 256 gives 999 / 256 + 1 = 4 columns.
    m_columns = (image->GetWidth() - 1) / tileWidth + 1;
    m_rows = (image->GetHeight() - 1) / tileHeight + 1;
    for (int column = 0; column < m_columns; ++column)
    {
        for (int row = 0; row < m_rows; ++row)
        {
            int width = TileWidthAt(column, image->GetWidth());
            int height = TileHeightAt(row, image->GetHeight());
            // Each texture is sized to its own cut of the image, in the image's format.
            VTexture* texture = m_renderer->CreateTexture(width, height, int(image->GetFormat()), 0);
            if (!texture)
            {
                // One failed texture gives back every tile created so far.
                Release();
                return false;
            }
            // Because rows form the inner loop, the vector is column-major, matching the index
            // column * rows + row used when copying and drawing.
            m_tiles.emplace_back(texture, 0, 0, width, height, 0);
        }
    }
    CopyImageToTiles(*image);
    return true;
}

bool VHugeTexture::CopyImageToTiles(ImageData& image)
{
    if (!m_renderer)
        return false;
    ContextDescriptor source;
    source.SetData(image.GetWidth(), image.GetHeight(), image.GetPitch(), image.GetFormat(), image.GetBuffer());
    for (int column = 0; column < m_columns; ++column)
    {
        for (int row = 0; row < m_rows; ++row)
        {
            // This is the same column-major index as in Load. The bound check stops early when the
            // vector holds fewer tiles than the grid, as after a failed Load.
            size_t index = size_t(column) * size_t(m_rows) + size_t(row);
            if (index >= m_tiles.size())
                return true;
            VTexture* texture = m_tiles[index].texture;
            ContextDescriptor tile;
            // A tile whose staging buffer cannot be made is skipped, and its texture stays
            // unfilled.
            if (!tile.CreateData(texture->width, texture->height, image.GetFormat(), 0))
                continue;
            tile.SetPalette(image.GetPalette());
            // Copies the tile's rectangle of the image, which starts at column * tile width and
            // row * tile height, to the origin of the staging buffer before the upload.
            source.CopyArea(column * m_tileWidth, row * m_tileHeight, TileWidthAt(column, image.GetWidth()),
                            TileHeightAt(row, image.GetHeight()), 0, 0, &tile);
            m_renderer->UploadTexture(texture, tile, 0, 0);
        }
    }
    return true;
}

void VHugeTexture::Display(VRenderer* renderer, int x, int y, uint32_t colour)
{
    // A copied texture loads its file here. Load clears m_loadOnDraw once it gets past its checks,
    // so a file that fails to load is not tried again each frame.
    if (m_loadOnDraw && m_tiles.empty())
        Load(m_fileName.c_str(), m_tileWidth, m_tileHeight);
    // Drawing uses the renderer passed in, not the one that created the tiles.
    if (!renderer)
        return;
    for (int column = 0; column < m_columns; ++column)
    {
        for (int row = 0; row < m_rows; ++row)
        {
            size_t index = size_t(column) * size_t(m_rows) + size_t(row);
            if (index >= m_tiles.size())
                return;
            // Every tile is placed at the full tile stride, so the narrower last column and row
            // still sit flush against their neighbours.
            renderer->DrawSection(x + column * m_tileWidth, y + row * m_tileHeight, m_tiles[index], colour, -1, -1,
                                  -1, 0.0f);
        }
    }
}

void VHugeTexture::Release()
{
    // Without a renderer nothing is given back and the tile list stays as it is.
    if (!m_renderer)
        return;
    for (ImageSection& tile : m_tiles)
        m_renderer->ReleaseTexture(tile.texture);
    m_tiles.clear();
}

bool VHugeTexture::ProcessEvent(const tVFrameEvent& event)
{
    // A resize needs no action but is reported as handled.
    if (event.type == tVFrameEvent::WindowResized)
        return true;
    if (event.type == tVFrameEvent::ShuttingDown)
    {
        // The textures go back while the renderer still exists. Renderer and producer are then
        // forgotten, so the destructor repeats neither step.
        Release();
        m_loadOnDraw = false;
        if (m_producer)
            m_producer->RemoveListener(this);
        m_renderer = nullptr;
        m_producer = nullptr;
    }
    return false;
}
