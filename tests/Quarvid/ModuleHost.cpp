/*
 * Sets up the renderer under test. ModuleHost loads the module named by QZ_QUARVID_MODULE and
 * fetches its renderer through the exported GetInterface. It registers the image loader, the
 * recording GUI and the renderer as services in its environment; the asset loader joins only after
 * LoadProject succeeds. TestWindow gives the 800 x 600 client area the renderer draws into and
 * reads it back. The free functions place test files in a program-folder subdirectory and write
 * and read uncompressed TGA images byte by byte. Teardown runs in reverse: the renderer is
 * released before its services leave the environment and before the module is unloaded.
 */
#include "ModuleHost.h"

#include "ClientPixels.h"

#include "Grafik/ImageFormatManager.h"
#include "Util/AppPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message goes to default handling; the window needs no behaviour of its own.
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* WindowClass()
{
    // Registration happens once per process; later calls only return the class name.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuarvidTestWindow";
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassA(&windowClass);
        registered = true;
    }
    return "QuarvidTestWindow";
}
}

TestWindow::TestWindow()
{
    RECT rect{0, 0, 800, 600};
    // AdjustWindowRect grows the rectangle by the frame and caption, so that the client area, not
    // the outer window, is 800 x 600.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    m_window = CreateWindowExA(0, WindowClass(), "Quarvid test", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                               rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    // Handling the messages queued by showing and updating lets the window finish appearing before
    // any test draws into it or reads it.
    Pump();
}

TestWindow::~TestWindow()
{
    DestroyWindow(m_window);
}

void TestWindow::Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::vector<uint32_t> TestWindow::ReadClient(int& width, int& height) const
{
    RECT client;
    GetClientRect(m_window, &client);
    // GetClientRect always reports left and top as 0, so right and bottom are the client size.
    width = client.right;
    height = client.bottom;
    return ReadClientPixels(m_window, width, height);
}

ModuleHost::ModuleHost()
{
    // If the module cannot load, m_module stays null and renderer ends up null, which tests check
    // before using it.
    m_module = LoadLibraryA(QZ_QUARVID_MODULE);
    FARPROC address = m_module ? GetProcAddress(m_module, "GetInterface") : nullptr;
    VRenderer* (*getInterface)() = nullptr;
    // GetProcAddress returns a generic FARPROC. Copying its bits into the real function-pointer
    // type, after checking that the sizes match, gives a callable GetInterface without a cast
    // between function types.
    static_assert(sizeof(address) == sizeof(getInterface));
    std::memcpy(&getInterface, &address, sizeof(address));
    renderer = getInterface ? getInterface() : nullptr;
    environment.SetService("ImageLoader", &ImageFormatManager::Instance());
    environment.SetService("GUI", &gui);
    if (renderer)
        environment.SetService("Renderer", renderer);
}

ModuleHost::~ModuleHost()
{
    // The destructor body runs before the members are destroyed, so the renderer is released while
    // the window and environment it was given still exist.
    if (renderer)
    {
        renderer->Release();
        environment.RemoveService("Renderer");
    }
    RemoveLoader();
    environment.RemoveService("GUI");
    environment.RemoveService("ImageLoader");
    // The module is freed last, since the renderer object's code lives in it.
    if (m_module)
        FreeLibrary(m_module);
}

bool ModuleHost::LoadProject(const std::string& xml)
{
    std::string path = TestFilePath("project.xml");
    {
        // The stream closes at the end of this block, so the whole text is on disk before the
        // loader opens the path.
        std::ofstream file(path, std::ios::binary);
        file << xml;
    }
    if (!loader.LoadProject(path.c_str()))
        return false;
    // The loader is registered only once, however many projects are loaded; the flag also tells
    // RemoveLoader whether there is anything to remove.
    if (!m_loaderRegistered)
        environment.SetService("AssetLoader", &loader);
    m_loaderRegistered = true;
    return true;
}

void ModuleHost::RemoveLoader()
{
    if (m_loaderRegistered)
        environment.RemoveService("AssetLoader");
    m_loaderRegistered = false;
}

bool ModuleHost::Initialize(int width, int height, int depth)
{
    // Returns false without calling anything when the module gave no renderer.
    return renderer && renderer->Initialize(width, height, depth, window.Handle(), 0, &environment);
}

std::string TestFilePath(const std::string& name)
{
    std::string folder = AppPathString("quarvid-test");
    // The folder is created on every call; when it already exists the call simply fails and the
    // result is ignored.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name;
}

bool WriteImageFile(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
    // An uncompressed 32-bit TGA, rows bottom-up, written here so that the
    // format manager's choice of writer plays no part.
    uint8_t header[18] = {};
    // Image type 2 is uncompressed true-colour. Width and height go into little-endian 16-bit
    // fields, so sizes above 65535 do not fit.
    header[2] = 2;
    header[12] = uint8_t(width);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height);
    header[15] = uint8_t(height >> 8);
    header[16] = 32;
    // Descriptor 8 declares eight alpha bits with bit 0x20 clear, which means rows are stored
    // bottom-up; hence the reversed row loop below.
    header[17] = 8;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = height - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(argb.data() + size_t(y) * size_t(width)), std::streamsize(width) * 4);
    return bool(file);
}

bool ReadScreenshot(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only type 2, 24 bits per pixel and bottom-up origin (descriptor bit 0x20 clear) are
    // accepted.
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 24 || (bytes[17] & 0x20))
        return false;
    width = bytes[12] | bytes[13] << 8;
    height = bytes[14] | bytes[15] << 8;
    // Byte 0 is the length of the optional ID field that sits between the header and the pixels.
    size_t offset = 18 + bytes[0];
    // The size must match exactly, so a colour map or trailing data makes the read fail; for 800 x
    // 600 the file must be 18 + ID length + 1,440,000 bytes.
    if (bytes.size() != offset + size_t(width) * height * 3)
        return false;
    pixels.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Output row y comes from stored row height - 1 - y; for example, y = 0 of a 600-row
            // image reads stored row 599. Each pixel's bytes are blue, green, red.
            const uint8_t* p = &bytes[offset + (size_t(height - 1 - y) * width + x) * 3];
            pixels[size_t(y) * width + x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    return true;
}
