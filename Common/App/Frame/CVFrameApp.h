#pragma once
#include "App/Console.h"
#include "App/FrameClock.h"
#include "App/Framework.h"
#include "App/Frame/GUIGameStateManager.h"
#include "App/ImageSection.h"
#include "Data/AnimationFrame.h"
#include "Data/AnimationPos.h"
#include "Data/DebugService.h"
#include "Data/EventListener.h"
#include "Data/IGlobalEventListener.h"
#include "Data/SplinePoint.h"
#include "Data/SubclassManager.h"
#include "GUI/GUIComponentDisplayer.h"
#include "GUI/Loader.h"
#include "Util/BoundingBox.h"
#include "Util/Point.h"
#include "Util/Rect.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor::Asset
{
class IAssetLoader;
}

class VFont;
class VRenderer;
struct VTexture;

// The application frame: the main window, the main loop, the console, the
// renderer, the game-state stack with its queue requests, the settings
// chunks of the frame, the asset accessors and the custom mouse cursor, on
// top of the framework. One frame exists at a time.
class CVFrameApp : public Console,
                   public EventListener<QZ::Gamebase::tVFrameEvent>,
                   public IGlobalEventListener,
                   public QZ::Gamebase::Framework
{
public:
    CVFrameApp();
    ~CVFrameApp() override;

    // Registers "VFrameWndClass" and opens the main window with a client
    // area of width x height; builds the data assets. True when the window exists.
    bool Create(DWORD style, int width, int height, const char* caption, int splashId, int iconId, int menuId);
    // Start-up, the main loop and shut-down; the exit code.
    virtual int Run();
    virtual bool InitInstance();
    virtual void ExitInstance();
    virtual void Render(VRenderer* renderer);
    virtual void Update(float seconds) { (void)seconds; }
    virtual void FixedUpdate();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The frame the window procedure serves, or null.
    static CVFrameApp* Current();
    static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Console lines: "quit", "name=value", "SwitchRenderer <module>", "set".
    bool OnFrameEvent(const QZ::Gamebase::tVFrameEvent& event);
    bool ProcessEvent(const QZ::Gamebase::tVFrameEvent& event) override { return OnFrameEvent(event); }
    void ToggleConsole();
    void DrawConsole();
    VFont* GetConsoleFont();
    // In the console font, when the renderer has one.
    void DrawConsoleText(int x, int y, const char* text, uint32_t colour);
    void Present();
    void ShowSplash();
    void ResetFrameClock();
    // The loop reads its time through the clock; null restores the timer.
    void SetFrameClock(FrameClock* clock) { m_clock = clock ? clock : &m_timerClock; }
    bool IsActive() const { return m_active; }
    bool IsConsoleOpen() const { return m_consoleOpen; }
    const std::string& ConsoleInput() const { return m_consoleInput; }
    // The engine configuration: the renderer with its mode and depth, then
    // sound, music and input.
    void LoadConfig();
    int32_t ConfiguredDepth() const { return m_depth; }
    bool ConfiguredFullScreen() const { return m_configuredFullScreen; }
    int32_t ScreenshotCount() const { return m_screenshotCounter; }

    // The bindings chunk, then the full-screen flag chunk.
    bool SaveSettings(IIOStream& stream) override;
    // Restores only a switch to full screen, and only with a renderer.
    bool LoadSettings(IIOStream& stream) override;
    // Sends frame event 8 before it releases a held renderer and event 1
    // after loading; the renderer is not initialised. True when one is held.
    bool LoadRenderer(const char* path) override;
    // Unloads the renderer as well.
    void UnloadPlugins() override;
    // Unloads the renderer, then sound, music and input.
    void UnloadRenderer();
    VRenderer* GetRenderer() const { return m_renderer; }

    // Stores the exit code; the main loop shuts down at the end of the pass.
    void Quit(int32_t exitCode);
    bool IsQuitting() const { return m_quit; }
    int32_t GetExitCode() const { return m_exitCode; }
    // Frame event 10, the renderer's switch, event 11 when it switched.
    void ToggleFullscreen();
    // A client area of width x height: out of full screen, resized, centred
    // and back; without a renderer as in a window.
    void SetWindowSize(int width, int height);
    bool IsFullScreenFlag() const { return m_fullScreen; }
    HWND GetWindow() const { return m_window; }

    GUIGameStateManager& GetStateStack() { return m_stateStack; }
    SubclassManager& GetSubclassManager() { return m_subclassManager; }
    DebugService& GetLogger() { return m_logger; }
    // The state requests "App.ChangeState", "App.PushState", "App.PopState",
    // "App.PopAnyState" and "App.ShutDown".
    void OnGlobalEvent(const GlobalEvent& event);
    void ProcessEvent(const GlobalEvent& event) override { OnGlobalEvent(event); }
    using LocalRegistry::ProcessEvent;

    // Asset lookups through the service "AssetLoader"; each logs what is
    // missing and answers an empty value.
    ImageSection Section(const char* name) const;
    VTexture* Texture(const char* name) const;
    VFont* Font(const char* name) const;
    uint32_t Sound(const char* name) const;
    void* VertexBuffer(const char* name) const;
    void* Mesh(const char* name) const;
    BoundingBox MeshBounds(const char* name) const;
    std::vector<SplinePoint> Spline(const char* name) const;
    // A still tile's section, or the current frame of an animated one.
    ImageSection Tile(const char* tileset, int32_t index) const;
    int32_t TileFlags(const char* tileset, int32_t index) const;
    std::vector<AnimationFrame> Animation(const char* name) const;
    ::AnimationPos AnimationPos(const char* name) const;
    // The section of the position's frame; frame 0 for an index out of range.
    ImageSection AnimationSection(const ::AnimationPos& position) const;

    // Once the data assets exist: the GUI document and text table, and the
    // animation positions of the animated tiles.
    void SetupAssets();
    void AdvanceTileAnimations(float seconds);
    // A section with width and height not 0 turns the custom cursor on.
    void SetMouseCursor(const ImageSection& section, Point hotSpot, uint32_t colour);
    void DrawMouseCursor(Point mousePosition);
    void ApplyCursor(HCURSOR cursor);
    void ShowMouseCursor(bool show);
    // Keeps the cursor inside the client rectangle while the window is
    // active; an empty one frees it. Kept in screen coordinates.
    void ClipCursorRect(const RECT& rect);
    const RECT& CursorClipRect() const { return m_clipRect; }
    // The notification "AssetsLoaded" of the service "GUI" gives the GUI
    // root its default font and frame-edge sections, and every component
    // the counterpart of a font that a previous renderer made.
    void OnServiceEvent(int kind, const char* serviceName, const char* eventName, QZ::IService* service);

    // The process-wide GUI root and the frame's GUI document loader.
    GUIComponentDisplayer& GetGUI() const { return *m_gui; }
    GUI::Loader& GetGUILoader() { return m_guiLoader; }

protected:
    HWND m_window = nullptr;
    GUIComponentDisplayer* m_gui;
    GUI::Loader m_guiLoader;
    GUIGameStateManager m_stateStack;
    int32_t m_changeStateId;
    int32_t m_pushStateId;
    int32_t m_popStateId;
    int32_t m_popAnyStateId;
    int32_t m_shutDownId;
    int32_t m_exitCode = 0;
    bool m_fullScreen = true;
    ImageSection m_cursorSection{nullptr, 0, 0, -1, -1, 0};
    Point m_cursorHotSpot{0, 0};
    RECT m_clipRect{0, 0, 0, 0};
    bool m_quit = false;
    VRenderer* m_renderer = nullptr;
    HCURSOR m_systemCursor;
    bool m_cursorVisible = true;
    bool m_customCursor = false;
    uint32_t m_cursorColour = 0xFFFFFFFF;
    DebugService m_logger;
    SubclassManager m_subclassManager;
    double m_lastFrame = 0;
    double m_lastFixedStep = 0;
    int32_t m_screenshotCounter = 0;
    std::string m_consoleInput;
    int32_t m_depth = 16;
    bool m_configuredFullScreen = true;
    bool m_active = false;
    bool m_consoleOpen = false;
    int32_t m_iconId = 0;
    int32_t m_splashId = 0;
    VFont* m_consoleFont = nullptr;
    // The font assets' fonts, by asset index, as the last "AssetsLoaded"
    // found them.
    std::vector<VFont*> m_assetFonts;
    HMENU m_menu = nullptr;
    HINSTANCE m_instance;
    Rect m_presentSource{0, 0, 0, 0};
    Rect m_presentDestination{0, 0, 0, 0};

private:
    // Remembers the font assets' fonts; components holding one remembered
    // before get the font now made for the same asset.
    void ReplaceAssetFonts(Vantor::Asset::IAssetLoader& loader);
    // One pass of the main loop while the window is active; false when
    // the message drain met WM_QUIT or an error.
    bool ActivePass();
    bool InactivePass();
    // Runs once: clears the flag, empties the stack, unloads and destroys the window.
    void QuitPath();
    void FailurePath();
    void SetCopyData(WPARAM sender, const COPYDATASTRUCT* data);
    void SwitchRenderer(const std::string& module);
    LRESULT MainAppHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void SendFrameSize(int32_t type);
    // The stored clip rectangle again, from the client origin.
    void RestoreCursorClip();

    static void SetCurrent(CVFrameApp* frame);

    FrameClock m_timerClock;
    FrameClock* m_clock = &m_timerClock;
    // Removes the service "Renderer", releases the renderer and frees its
    // module.
    void ReleaseRenderer();
    // A state object in the first integer, or a request text; change and
    // push with neither change nothing.
    void RequestChange(const GlobalEvent& event);
    void RequestPush(const GlobalEvent& event);
    void RequestPop(const GlobalEvent& event, bool any);
};
