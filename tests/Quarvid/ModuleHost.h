#pragma once
#include "App/VRenderer.h"
#include "Data/Environment.h"
#include "Data/Service.h"
#include "Data/VAssetLoader.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A "GUI" service that records the events it is sent and their senders.
class RecordingGUI : public QZ::Service::Service
{
public:
    struct Event
    {
        std::string text;
        QZ::IService* sender;
    };

    bool ProcessEvent(const char* event, QZ::IService* sender) override
    {
        events.push_back({event, sender});
        return true;
    }

    std::vector<Event> events;
};

// A visible top-level window with an 800 x 600 client area.
class TestWindow
{
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_window; }
    // Handles the messages waiting for the window.
    void Pump();
    // The client area's pixels (0xRRGGBB, top-down) read back with BitBlt.
    std::vector<uint32_t> ReadClient(int& width, int& height) const;

private:
    HWND m_window = nullptr;
};

// The renderer module loaded by file name, with an environment holding the
// asset loader, the image loader and a recording "GUI". The renderer is
// registered as "Renderer", as the program does.
class ModuleHost
{
public:
    ModuleHost();
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // Loads a project file written from the text; true on success.
    bool LoadProject(const std::string& xml);
    bool Initialize(int width = 800, int height = 600, int depth = 16);
    // The loader's service leaves the environment (as at shut-down).
    void RemoveLoader();

    VRenderer* renderer = nullptr;
    QZ::Service::Environment environment;
    Vantor::Asset::VAssetLoader loader;
    RecordingGUI gui;
    TestWindow window;

private:
    HMODULE m_module = nullptr;
    bool m_loaderRegistered = false;
};

// The program folder's test files: "quarvid-test\<name>", full path.
std::string TestFilePath(const std::string& name);
// Writes argb pixels (width x height, top-down) as a 32-bit image file
// through the engine's writers; the extension picks the format.
bool WriteImageFile(const std::string& path, const std::vector<uint32_t>& argb, int width, int height);
// Reads a 24-bit bottom-up TGA back into 0xRRGGBB pixels; false when it is
// not one.
bool ReadScreenshot(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
