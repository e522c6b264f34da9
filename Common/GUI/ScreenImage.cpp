/*
 * Looks up the "AssetLoader" service, fetches the named image asset's "Texture" record and loads
 * that record's file into the texture through the given renderer and frame producer.
 */
#include "GUI/ScreenImage.h"

#include "App/ImageAssetRecord.h"
#include "Data/IAssetLoader.h"
#include "Data/IEnvironment.h"
#include "Data/VAsset.h"
#include "Util/DebugLog.h"

namespace GUI
{
void LoadScreenImage(VHugeTexture& texture, VRenderer* renderer, VHugeTexture::FrameEventProducer* producer,
                     QZ::IEnvironment* environment, const std::string& name, const char* caller)
{
    QZ::IService* service = environment ? environment->GetService("AssetLoader") : nullptr;
    // A texture that already holds tiles is left untouched, so repeated calls do nothing once the
    // image is in.
    if (!texture.GetTiles().empty() || !service)
        return;
    auto* loader = static_cast<Vantor::Asset::IAssetLoader*>(service);
    Vantor::Asset::VAsset* asset = loader->Asset(Vantor::Asset::AssetImage, name.c_str());
    auto* record = asset ? static_cast<const ImageAssetRecord*>(asset->Get("Texture")) : nullptr;
    if (!record)
    {
        DebugLog("%s Image (%s) not found", caller, name.c_str());
        return;
    }
    // A record without a file name is skipped without a log line.
    if (!record->fileName)
        return;
    texture.Attach(renderer, producer);
    // Attach runs every time; only a different file name releases the old tiles before the new
    // load.
    if (texture.GetFileName() != record->fileName)
    {
        texture.Release();
        texture.Load(record->fileName, 256, 256);
    }
}
}
