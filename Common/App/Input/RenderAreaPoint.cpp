/*
 * Maps a client point into render-area coordinates by undoing the centred scale that keeps the
 * aspect. For example, client 1000×600 and render 800×600 give scale 1, left 100 and top 0, so
 * client (500, 300) becomes (400, 300).
 */
#include "App/Input/RenderAreaPoint.h"

#include <algorithm>
#include <cmath>

Point RenderAreaPoint(Point client, int clientWidth, int clientHeight, int renderWidth, int renderHeight)
{
    if (renderWidth <= 0 || renderHeight <= 0 || clientWidth <= 0 || clientHeight <= 0 ||
        (renderWidth == clientWidth && renderHeight == clientHeight))
        return client;
    double scale = std::min(double(clientWidth) / renderWidth, double(clientHeight) / renderHeight);
    double left = (clientWidth - renderWidth * scale) / 2;
    double top = (clientHeight - renderHeight * scale) / 2;
    // Flooring keeps points left of or above the area negative, and clamping keeps the cast to 32
    // bits in range.
    auto toInt = [](double value) {
        return static_cast<int32_t>(std::clamp(std::floor(value), -2147483648.0, 2147483647.0));
    };
    return Point(toInt((client.x - left) / scale), toInt((client.y - top) / scale));
}
