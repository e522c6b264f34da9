#include "GUI/GUIScreen.h"

#include "App/ImageAssetRecord.h"
#include "App/VRenderer.h"
#include "Data/IAssetLoader.h"
#include "Data/VAsset.h"
#include "Data/XMLElement.h"
#include "GUI/GUIComponentDisplayer.h"
#include "Util/DebugLog.h"

GUIScreen::GUIScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : GUIComponent(x, y, width, height, id), m_background(nullptr, nullptr)
{
    SetClassName("Screen");
    ModifyEdge(8, 0);
}

GUIScreen::GUIScreen(const GUIScreen& other)
    : GUIComponent(other), m_imageName(other.m_imageName), m_background(other.m_background)
{
}

GUIScreen::~GUIScreen() = default;

ICloneAble* GUIScreen::Clone() const
{
    auto* copy = new GUIScreen(*this);
    copy->SetClassName("Screen");
    return copy;
}

void GUIScreen::ParseXML(const QZ::Strings::XMLElement* element, QZ::IEnvironment* environment)
{
    m_imageName = element ? element->Attribute("Image") : std::string();
    GUIComponent::ParseXML(element, environment);
}

void GUIScreen::DisplayOnPage(VRenderer* renderer, int x, int y)
{
    GUIComponent::DisplayOnPage(renderer, x, y);
    if (!renderer || m_imageName.empty() || !m_container)
        return;
    if (m_container == m_container->TopLevelContainer() && m_container->FirstChild() == this)
        return;
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    QZ::IEnvironment* environment = root.GetEnvironment();
    QZ::IService* service = environment ? environment->GetService("AssetLoader") : nullptr;
    if (m_background.GetTiles().empty() && service)
    {
        auto* loader = static_cast<Vantor::Asset::IAssetLoader*>(service);
        Vantor::Asset::VAsset* asset = loader->Asset(Vantor::Asset::AssetImage, m_imageName.c_str());
        auto* record = asset ? static_cast<const ImageAssetRecord*>(asset->Get("Texture")) : nullptr;
        if (!record)
            DebugLog("GUIScreen::DisplayOnPage Image (%s) not found", m_imageName.c_str());
        else if (record->fileName)
        {
            m_background.Attach(renderer, root.TextureProducer());
            if (m_background.GetFileName() != record->fileName)
            {
                m_background.Release();
                m_background.Load(record->fileName, 256, 256);
            }
        }
    }
    m_background.Display(renderer, x, y, 0xFFFFFFFFu);
}
