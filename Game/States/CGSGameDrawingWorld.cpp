/*
 * Draws the map's tile layers of type 0 in map order. Each layer is scrolled by the camera plus
 * the view's corner, and parallax layers are scaled against the main layer's range. Only cells in
 * view are drawn, plus one tile before the first visible column and row, with tileset sections
 * cached for each layer pass. The objects are drawn right after the main layer with its scroll, so
 * any later layer covers them.
 */
#include "States/CGSGameDrawing.h"
#include "States/CGSGame.h"

#include "App/Frame/CVFrameApp.h"
#include "App/VRenderer.h"
#include "World/JREngine.h"
#include "World/TileLayer.h"

#include <array>

using QZ::Gamebase::TileLayer;

namespace
{
// A tileset's sections for one frame, each value looked up once: nothing
// changes a tile's section while the frame is drawn.
class TileSections
{
public:
    TileSections(const CVFrameApp& application, const std::string& tileset)
        : m_application(application), m_tileset(tileset)
    {
    }

    const ImageSection& For(uint16_t value)
    {
        // This is a direct-mapped cache: value 70 uses slot 70 % 64 = 6 and replaces whatever
        // value that slot held.
        Slot& slot = m_slots[value % m_slots.size()];
        if (slot.value != value)
        {
            slot.value = value;
            slot.section = m_application.Tile(m_tileset.c_str(), value);
        }
        return slot.section;
    }

private:
    struct Slot
    {
        // -1 matches no uint16_t value, so an unused slot always misses.
        int32_t value = -1;
        ImageSection section;
    };

    const CVFrameApp& m_application;
    // This holds a reference only, so the layer's tileset name must outlive the cache; that holds
    // within one DrawCells call.
    const std::string& m_tileset;
    std::array<Slot, 64> m_slots;
};

// A layer's scroll on one axis. A parallax layer moves so that its far edge
// meets the view's when the main layer's does; over a range of 0 (a main
// layer no larger than the view) it scrolls plainly.
int64_t LayerScroll(int64_t plain, bool parallax, int64_t layerSide, int64_t viewSide, int64_t range)
{
    if (!parallax || range == 0)
        return plain;
    // For example, a 1200-wide layer, an 800 view, a main range of 1600 - 800 = 800 and a plain
    // scroll of 400 give (1200 - 800) * 400 / 800 = 200.
    return (layerSide - viewSide) * plain / range;
}

void DrawCells(const CVFrameApp& application, VRenderer& renderer, TileLayer& layer, const Rect& view, int64_t x,
               int64_t y, uint32_t colour)
{
    const int64_t tileWidth = layer.tileWidth;
    const int64_t tileHeight = layer.tileHeight;
    if (tileWidth < 1 || tileHeight < 1)
        return;
    TileSections sections(application, layer.tilesetName);
    const int64_t lastColumn = (view.Width() + x) / tileWidth;
    const int64_t lastRow = (view.Height() + y) / tileHeight;
    // Starting one tile before x / tileWidth covers a tile that lies partly left of the view.
    for (int64_t column = x / tileWidth - 1; column <= lastColumn; ++column)
    {
        for (int64_t row = y / tileHeight - 1; row <= lastRow; ++row)
        {
            const uint16_t value = layer.Field(column, row);
            if (value != TileLayer::EmptyCell)
                renderer.DrawSection(column * tileWidth - x, row * tileHeight - y, sections.For(value), colour, -1,
                                     -1, -1, 0.0f);
        }
    }
}
}

void DrawWorld(CVFrameApp& application, VRenderer* renderer, JREngine& world, const Rect& view, bool debug)
{
    if (!renderer)
        return;
    renderer->SetRenderState(2, 1, 0);
    const int64_t viewWidth = view.Width();
    const int64_t viewHeight = view.Height();
    int64_t rangeX = viewWidth;
    int64_t rangeY = viewHeight;
    if (const TileLayer* main = world.MainLayer())
    {
        rangeX = main->Width() - viewWidth;
        rangeY = main->Height() - viewHeight;
    }
    const Point camera = world.Map().cameraPosition;
    for (const auto& entry : world.Map().Layers())
    {
        TileLayer* layer = entry->AsTileLayer();
        if (!layer || layer->type != 0)
            continue;
        uint32_t colour = 0xFFFFFFFF;
        if (layer->name == "Water")
        {
            renderer->SetBlendMode(6);
            colour = GameDrawing::WaterColour;
        }
        else
            renderer->SetBlendMode(layer->name == "Foreground" ? 3 : 1);
        // The shaken view corner is added before parallax scaling, so a parallax layer shakes by a
        // scaled amount.
        const int64_t x = LayerScroll(int64_t(camera.x) + view.left, layer->parallax, layer->Width(), viewWidth, rangeX);
        const int64_t y = LayerScroll(int64_t(camera.y) + view.top, layer->parallax, layer->Height(), viewHeight, rangeY);
        DrawCells(application, *renderer, *layer, view, x, y, colour);
        if (layer == world.MainLayer())
        {
            renderer->SetBlendMode(3);
            GameDrawing::DrawObjects(application, *renderer, world, x, y, debug);
        }
    }
}
