#pragma once
#include <optional>
#include <string>
#include <string_view>

// The engine configuration "vantor.cfg": the modules to load and the
// renderer's window mode and colour depth, below the root "VantorConfig".
struct EngineConfig
{
    struct Renderer
    {
        std::string module;
        bool windowed = false;  // the attribute "Windowed" is exactly "Yes"
        int depth = 0;          // "Depth"; 0 when missing or not a number
    };

    bool hasRoot = false;
    // Module names have the extension "dll". A name that is not a plain file
    // name is logged and left out.
    std::optional<Renderer> renderer;
    std::optional<std::string> sound;
    std::optional<std::string> music;
    std::optional<std::string> input;

    // Nothing when the file is missing, not XML or without the root.
    static EngineConfig Read(const std::string& path);
};

// A plain file name of a module in the program folder: not empty, shorter
// than 260 characters, free of '\', '/', ':' and control characters, and
// neither a dot name nor a device name (Path::RefusedContentPath).
bool IsPlainModuleName(std::string_view name);
