#pragma once
#include <cstdint>

class CVFrameApp;
class JREngine;
class VRenderer;

// What the gameplay screen's drawing shares: positions are screen pixels
// of the 800 x 600 view, colours 0xAARRGGBB.
namespace GameDrawing
{
inline constexpr uint32_t BoxColour = 0xFF316783;
inline constexpr uint32_t HintColour = 0xFF98B3C1;
inline constexpr uint32_t TextColour = 0xFFFFFFFF;
inline constexpr uint32_t WaterColour = 0x80FFFFFF;
inline constexpr uint32_t DebugFrameColour = 0xFF00FF00;
inline constexpr int32_t ViewWidth = 800;
inline constexpr int32_t ViewHeight = 600;

// The active objects in list order, scrolled by (x, y): an object that
// draws itself gets event 20, the others show their animation's frame or
// their image; debug frames each rectangle.
void DrawObjects(CVFrameApp& application, VRenderer& renderer, JREngine& world, int64_t x, int64_t y, bool debug);
}
