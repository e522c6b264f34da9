/*
 * Times the GUI component tree held by the GUIComponentDisplayer singleton in three ways: building
 * many siblings, routing pointer events down a deep tree, and drawing a screen of skinned
 * components. The font used has fixed metrics, and every renderer call succeeds without drawing
 * anything. Each benchmark adds its components under the singleton and removes them with
 * DeleteComponents(false), so they do not pile up across runs.
 */
#include "App/VFont.h"
#include "GUI/GUIComponentDisplayer.h"
#include "RecordingRenderer.h"

#include <benchmark/benchmark.h>

namespace
{
class BenchFont : public VFont
{
public:
    // Every character is 8 pixels wide, so "caption" measures 56. Line height is 16 whatever the
    // argument.
    int TextWidth(const char* text) override { return 8 * int(strlen(text)); }
    int LineHeight(int) override { return 16; }
};

// A renderer that draws nothing and records nothing.
class NullRenderer : public RecordingRenderer
{
public:
    bool SetViewport(const Viewport&) override { return true; }
    bool SetBlendMode(int) override { return true; }
    bool SetTexture(int, VTexture*) override { return true; }
    bool SetRenderState(int, int, int) override { return true; }
    bool FillBox(int64_t, int64_t, int, int, uint32_t, int, int, int, float) override { return true; }
    bool DrawBox(int64_t, int64_t, int, int, const std::array<float, 8>&, uint32_t, int, int, int, float) override
    {
        return true;
    }
    bool DrawSection(int64_t, int64_t, const ImageSection&, uint32_t, int, int, int, float) override { return true; }
    bool DrawText(VFont*, int64_t, int64_t, const char*, uint32_t, float) override { return true; }
};

// Building n siblings: the per-component cost should not grow with n.
void BuildSiblings(benchmark::State& state)
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    int count = int(state.range(0));
    for (auto _ : state)
    {
        // Each iteration adds a new parent with count children, whose positions wrap at 800 and
        // 600.
        auto* parent = new GUIComponent(0, 0, 800, 600, 0);
        root.Add(parent);
        for (int i = 0; i < count; ++i)
            parent->Add(new GUIComponent(i % 800, i % 600, 10, 10, i));
        // Deleting the tree is left out of the timing.
        state.PauseTiming();
        root.DeleteComponents(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BuildSiblings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Lays 16 children of 25 x 25 in a 4 x 4 grid. Only the last one, at (75, 75), gets a deeper
// level, so depth 8 adds 8 * 16 = 128 components.
void AddLevels(GUI::Component* parent, int depth)
{
    if (depth == 0)
        return;
    for (int i = 0; i < 16; ++i)
    {
        auto* child = new GUIComponent((i % 4) * 25, (i / 4) * 25, 25, 25, i);
        parent->Add(child);
        if (i == 15)
            AddLevels(child, depth - 1);
    }
}

// Pointer events routed through 8 levels of 16 children.
void RouteEvents(benchmark::State& state)
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    auto* top = new GUIComponent(0, 0, 100, 100, 0);
    root.Add(top);
    AddLevels(top, 8);
    Vantor::tInputEvent event;
    event.type = 1;
    int step = 0;
    for (auto _ : state)
    {
        // Both 16-bit halves stay within 90 to 94 and change with step, so consecutive events land
        // on slightly different points inside the top component's last cell.
        event.param1 = (90 + step % 3) * 65536 + 90 + step % 5;
        ++step;
        root.OnInputEvent(event);
    }
    state.SetItemsProcessed(state.iterations());
    root.DeleteComponents(false);
}
BENCHMARK(RouteEvents);

// Frames of 200 skinned, captioned components.
void DrawFrames(benchmark::State& state)
{
    GUIComponentDisplayer& root = GUIComponentDisplayer::Instance();
    NullRenderer renderer;
    BenchFont font;
    root.SetRenderer(&renderer);
    root.SetDefaultFont(&font);
    RecordingRenderer::Texture texture;
    texture.width = texture.height = 64;
    // One 4 x 4 piece of a 64 x 64 texture serves as every skin slot that is set: 0 to 7 and 16.
    ImageSection piece(&texture, 0, 0, 4, 4, 0);
    auto* screen = new GUIComponent(0, 0, 800, 600, 0);
    root.Add(screen);
    for (int i = 0; i < 200; ++i)
    {
        // 38 x 38 components on a 40-pixel grid, 20 per row, fill 10 rows, or 400 of the 600
        // pixels.
        auto* c = new GUIComponent((i % 20) * 40, (i / 20) * 40, 38, 38, "caption", i);
        for (int s = 0; s < 8; ++s)
            c->SetSection(s, piece);
        c->SetSection(16, piece);
        c->ModifyEdge(0x4, 0xFFFFFFFFu);
        screen->Add(c);
    }
    for (auto _ : state)
    {
        // The clip rectangle is reset to the whole screen before every frame.
        root.SetClipRect(0, 0, 800, 600);
        root.DrawComponentClipped(screen);
    }
    state.SetItemsProcessed(state.iterations());
    root.DeleteComponents(false);
    // The renderer and font are locals, so the singleton is detached from them before they go out
    // of scope.
    root.SetRenderer(nullptr);
    root.SetDefaultFont(nullptr);
}
BENCHMARK(DrawFrames);
}
