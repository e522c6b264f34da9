#pragma once
#include "Grafik/CAbstractFormatInterface.h"

// The usual base of a format plug-in: no sets, and LoadData as the first
// image of Load.
class CAbstractFormat : public CAbstractFormatInterface
{
public:
    bool SupportsSets(bool sets) override;
    const char* GetDescription() override;
    // The image of the first layer of the first frame; masks and further
    // frames are dropped.
    QZ::Graphic::ImageData* LoadData(const char* path) override;
    bool SaveSet(const char* path, ImageSet* set) override;
};
