#pragma once

struct VTexture;

// What an "Image" asset answers for "Texture": the texture and the full path
// of the file it was loaded from.
struct ImageAssetRecord
{
    VTexture* texture;
    const char* fileName;
};
