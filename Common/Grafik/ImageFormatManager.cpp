#include "Grafik/ImageFormatManager.h"

#include "Grafik/CAbstractFormatInterface.h"
#include "Grafik/FileProbe.h"
#include "Grafik/ImageSet.h"

ImageFormatManager& ImageFormatManager::Instance()
{
    static ImageFormatManager manager;
    return manager;
}

void ImageFormatManager::RegisterFormat(const char* description, CAbstractFormatInterface* format)
{
    m_formats[description] = format;
}

const char* ImageFormatManager::GetFormatName(const char* path)
{
    FileProbe probe(path);
    FileProbeScope walk(probe);
    for (auto& [description, format] : m_formats)
        if (format->IsFileOfType(path))
            return format->GetDescription();
    return "Unknown";
}

QZ::Graphic::ImageData* ImageFormatManager::LoadData(const char* path, CAbstractFormatInterface** used)
{
    FileProbe probe(path);
    FileProbeScope walk(probe);
    for (auto& [description, format] : m_formats)
    {
        if (!format->IsFileOfType(path))
            continue;
        if (QZ::Graphic::ImageData* image = format->LoadData(path))
        {
            if (used)
                *used = format;
            return image;
        }
    }
    return nullptr;
}

ImageSet* ImageFormatManager::LoadSet(const char* path, CAbstractFormatInterface** used)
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

bool ImageFormatManager::SaveData(const char* path, const QZ::Graphic::ImageData* image)
{
    if (!image)
        return false;
    for (auto& [description, format] : m_formats)
        if (format->CanSave(image) && format->Save(path, image, nullptr))
            return true;
    return false;
}
