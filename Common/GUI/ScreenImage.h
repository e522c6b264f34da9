#pragma once
#include "App/VHugeTexture.h"

#include <string>

namespace QZ
{
class IEnvironment;
}

namespace GUI
{
// Loads the image asset of that name into the texture in tiles of 256 x 256
// pixels when the texture holds no tiles and the environment has an
// "AssetLoader"; a file already loaded is not loaded again. A missing asset
// is logged as "<caller> Image (<name>) not found".
void LoadScreenImage(VHugeTexture& texture, VRenderer* renderer, VHugeTexture::FrameEventProducer* producer,
                     QZ::IEnvironment* environment, const std::string& name, const char* caller);
}
