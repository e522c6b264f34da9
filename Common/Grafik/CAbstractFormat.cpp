/*
 * Supplies default plug-in behaviour: no set support and no set saving, a fixed description, and
 * LoadData built on the derived Load by detaching the first frame's first image.
 */
#include "Grafik/CAbstractFormat.h"

#include "Grafik/ImageSet.h"

#include <memory>

bool CAbstractFormat::SupportsSets(bool)
{
    return false;
}

const char* CAbstractFormat::GetDescription()
{
    return "Abstract Plugin Base";
}

QZ::Graphic::ImageData* CAbstractFormat::LoadData(const char* path)
{
    std::unique_ptr<ImageSet> set(Load(path));
    if (!set || set->FrameCount() == 0)
        return nullptr;
    return set->DetachImage(0, 0);
}

bool CAbstractFormat::SaveSet(const char*, ImageSet*)
{
    return false;
}
