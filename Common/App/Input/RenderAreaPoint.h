#pragma once
#include "Util/Point.h"

// A client point in coordinates of the render area, which the renderer shows
// centred in the client area at scale min(client width / render width,
// client height / render height). Unchanged when either size is empty or
// both are the same.
Point RenderAreaPoint(Point client, int clientWidth, int clientHeight, int renderWidth, int renderHeight);
