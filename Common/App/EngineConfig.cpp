/*
 * Reads the engine configuration XML into an EngineConfig. Each module element's text becomes a
 * file name with the extension dll, and it is kept only when both the written and the converted
 * names pass IsPlainModuleName. The renderer also takes its window and depth attributes. A failed
 * load or a missing root returns the defaults, with hasRoot false.
 */
#include "App/EngineConfig.h"

#include "Data/XML.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"
#include "Util/TextConversions.h"

namespace
{
using QZ::Strings::XMLElement;

std::optional<std::string> ModuleName(const XMLElement* root, const char* type)
{
    const XMLElement* element = root->FindByType(type);
    if (!element)
        return std::nullopt;
    std::string content = element->Content();
    // Empty text is left empty instead of being given an extension.
    std::string name = content.empty() ? content : Path::ReplaceExtension(content, "dll");
    // The name as written is checked too: ".." would pass as "..dll".
    if (!IsPlainModuleName(content) || !IsPlainModuleName(name))
    {
        DebugLogError("vantor.cfg: refused module name \"%.260s\"", content.c_str());
        return std::nullopt;
    }
    return name;
}
}

bool IsPlainModuleName(std::string_view name)
{
    return name.size() < 260 && name.find_first_of("\\/:") == std::string_view::npos &&
           Path::RefusedContentPath(name) == nullptr;
}

EngineConfig EngineConfig::Read(const std::string& path)
{
    EngineConfig config;
    XML document;
    if (!document.Load(path))
        return config;
    const XMLElement* root = document.FindElement("VantorConfig");
    if (!root)
        return config;
    config.hasRoot = true;
    // The renderer element is looked up here for its attributes and again in ModuleName for its
    // text; a refused name drops the whole renderer entry, mode and depth included.
    if (const XMLElement* element = root->FindByType("Renderer"))
        if (std::optional<std::string> module = ModuleName(root, "Renderer"))
            config.renderer = Renderer{*module, element->Attribute("Windowed") == "Yes",
                                       StringToInt(element->Attribute("Depth"), 10)};
    config.sound = ModuleName(root, "Sound");
    config.music = ModuleName(root, "Music");
    config.input = ModuleName(root, "Input");
    return config;
}
