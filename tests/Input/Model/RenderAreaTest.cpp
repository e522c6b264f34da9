/*
 * Checks how client-area points map back into an 800 x 600 render area that is scaled uniformly
 * and centred between bars. It tests a pure function over a table of cases, then the input
 * service, whose mouse position and move events use render-area coordinates once a renderer of
 * that size is registered.
 */
#include "../../App/RecordingRenderer.h"
#include "App/Input/RenderAreaPoint.h"
#include "InputFixture.h"

namespace
{
TEST(RenderAreaPointTest, InverseOfTheCentredScaling)
{
    struct Case
    {
        Point client;
        int clientWidth;
        int clientHeight;
        Point render;
    };
    const Case cases[] = {
        {{123, 456}, 800, 600, {123, 456}},   // windowed: the same
        {{0, 0}, 1024, 768, {0, 0}},          // scale 1.28 fills exactly
        {{1023, 767}, 1024, 768, {799, 599}},
        {{240, 0}, 1280, 600, {0, 0}},        // bars left and right at scale 1
        {{239, 0}, 1280, 600, {-1, 0}},
        {{1039, 599}, 1280, 600, {799, 599}},
        {{240, 0}, 1920, 1080, {0, 0}},       // scale 1.8, bars of 240
        {{1680, 1080}, 1920, 1080, {800, 600}},
        {{5, 5}, 0, 0, {5, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight << " " << c.client.x);
        // For 1920 x 1080 the scale is min(2.4, 1.8) = 1.8, the picture is 1440 wide and the bars
        // are 240, so client x 1680 gives (1680 - 240) / 1.8 = 800. At 1280 x 600, x 239 gives -1,
        // so points in the bars are not clamped.
        EXPECT_EQ(RenderAreaPoint(c.client, c.clientWidth, c.clientHeight, 800, 600), c.render);
    }
    // A zero render width leaves the point unchanged, just as a zero client size does.
    EXPECT_EQ(RenderAreaPoint(Point(5, 5), 800, 600, 0, 600), Point(5, 5));
}

class SizedRenderer : public RecordingRenderer
{
public:
    int Width() override { return 800; }
    int Height() override { return 600; }
};

class RenderAreaTest : public InputFixture
{
};

// The emulated full screen: the client area follows the window's size messages.
TEST_F(RenderAreaTest, MousePositionIsInRenderAreaCoordinates)
{
    SizedRenderer renderer;
    environment.SetService("Renderer", &renderer);
    platform.cursor = {400, 300};
    UpdateAt(10);
    EXPECT_EQ(input.GetMousePos(), Point(400, 300));

    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1920, 1080));
    platform.cursor = {240 + 18, 9};
    UpdateAt(20);
    // The cursor at (258, 9) lies 18 and 9 pixels inside the picture, which divided by 1.8 gives
    // (10, 5).
    EXPECT_EQ(input.GetMousePos(), Point(10, 5));
    EXPECT_EQ(input.GetMouseX(), 10);
    EXPECT_EQ(input.GetMouseY(), 5);
    recorder.events.clear();
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(1680, 1080));
    EXPECT_EQ(input.GetMousePos(), Point(800, 600));
    ASSERT_EQ(recorder.OfType(1).size(), 1u);
    // The move event packs x into the high 16 bits and y into the low ones.
    EXPECT_EQ(recorder.OfType(1)[0].param1, 800 * 65536 + 600);
    environment.RemoveService("Renderer");
}
}
