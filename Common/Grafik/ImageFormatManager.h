#pragma once
#include "Grafik/IImageFormatManager.h"

#include <map>
#include <string>

// The one format manager. Plug-ins register themselves while static objects
// are built; they are asked in the byte order of their descriptions.
class ImageFormatManager : public IImageFormatManager
{
public:
    static ImageFormatManager& Instance();

    // A later plug-in under the same description replaces the earlier one.
    void RegisterFormat(const char* description, CAbstractFormatInterface* format);

    const char* GetFormatName(const char* path) override;
    QZ::Graphic::ImageData* LoadData(const char* path, CAbstractFormatInterface** format = nullptr) override;
    ImageSet* LoadSet(const char* path, CAbstractFormatInterface** format = nullptr) override;
    bool SaveData(const char* path, const QZ::Graphic::ImageData* image) override;

private:
    ImageFormatManager() = default;
    ~ImageFormatManager() override = default;

    std::map<std::string, CAbstractFormatInterface*> m_formats;
};
