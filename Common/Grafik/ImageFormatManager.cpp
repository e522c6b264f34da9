/*
 * Routes each path to the registered format plug-ins in the map's key order. The first plug-in
 * that recognises the file and succeeds answers; one that recognises the file but fails to load it
 * lets the next matching one try. Each lookup builds a FileProbe and a FileProbeScope over the
 * path, and both live until the lookup returns. Running out of memory is logged and answered with
 * "Unknown" or null.
 */
#include "Grafik/ImageFormatManager.h"

#include "Grafik/CAbstractFormatInterface.h"
#include "Grafik/FileProbe.h"
#include "Grafik/ImageSet.h"
#include "Util/DebugLog.h"

#include <new>

ImageFormatManager& ImageFormatManager::Instance()
{
    // Built on the first call, so plug-ins that register from other static objects' constructors
    // find the map already made.
    static ImageFormatManager manager;
    return manager;
}

void ImageFormatManager::RegisterFormat(const char* description, CAbstractFormatInterface* format)
{
    m_formats[description] = format;
}

const char* ImageFormatManager::GetFormatName(const char* path)
try
{
    FileProbe probe(path);
    FileProbeScope walk(probe);
    for (auto& [description, format] : m_formats)
        if (format->IsFileOfType(path))
            return format->GetDescription();
    return "Unknown";
}
catch (const std::bad_alloc&)
{
    DebugLog("ImageFormatManager::GetFormatName out of memory.");
    return "Unknown";
}

QZ::Graphic::ImageData* ImageFormatManager::LoadData(const char* path, CAbstractFormatInterface** used)
try
{
    FileProbe probe(path);
    FileProbeScope walk(probe);
    for (auto& [description, format] : m_formats)
    {
        if (!format->IsFileOfType(path))
            continue;
        if (QZ::Graphic::ImageData* image = format->LoadData(path))
        {
            // used is written only on success, so it keeps its old value whenever null is
            // returned.
            if (used)
                *used = format;
            return image;
        }
    }
    return nullptr;
}
catch (const std::bad_alloc&)
{
    DebugLog("ImageFormatManager::LoadData out of memory.");
    return nullptr;
}

ImageSet* ImageFormatManager::LoadSet(const char* path, CAbstractFormatInterface** used)
try
{
    FileProbe probe(path);
    FileProbeScope walk(probe);
    for (auto& [description, format] : m_formats)
    {
        if (!format->IsFileOfType(path))
            continue;
        if (ImageSet* set = format->Load(path))
        {
            if (used)
                *used = format;
            return set;
        }
    }
    return nullptr;
}
catch (const std::bad_alloc&)
{
    DebugLog("ImageFormatManager::LoadSet out of memory.");
    return nullptr;
}

bool ImageFormatManager::SaveData(const char* path, const QZ::Graphic::ImageData* image)
{
    if (!image)
        return false;
    // Plug-ins are chosen by CanSave alone, with no probe of the path; one whose Save fails passes
    // the image on to the next.
    for (auto& [description, format] : m_formats)
        if (format->CanSave(image) && format->Save(path, image, nullptr))
            return true;
    return false;
}
