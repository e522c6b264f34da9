/*
 * Checks DrawWorld against the recorded renderer calls. The tests cover which tile cells are drawn
 * and where, how parallax layers scroll against the main layer, each pass's blend and colour,
 * object order and offsets, DrawYourself events and debug frames, and drawing with no renderer or
 * no level. Segments splits the call log at each blend call so each pass's draws can be checked
 * alone. View builds the 800 by 600 view, with a moved corner for a shaken one.
 */
#include "GameDrawingTest.h"

#include "States/CGSGame.h"

using QZ::Gamebase::TileLayer;

namespace
{
// The drawing of one layer: its blend call and the sections drawn after it.
struct Segment
{
    std::string blend;
    std::vector<RecordingRenderer::Draw> draws;
};

// Walks the calls and the draws side by side, since draws has one entry per "draw " call. Draws
// recorded before the first blend belong to no segment and are dropped.
std::vector<Segment> Segments(const RecordingRenderer& renderer)
{
    std::vector<Segment> segments;
    size_t draw = 0;
    for (const std::string& call : renderer.calls)
    {
        if (call.rfind("blend ", 0) == 0)
            segments.push_back({call, {}});
        else if (call.rfind("draw ", 0) == 0 && !segments.empty())
            segments.back().draws.push_back(renderer.draws[draw]);
        // Every draw call advances the index, whether or not it was kept, so draw keeps pointing
        // at the matching entry.
        draw += call.rfind("draw ", 0) == 0;
    }
    return segments;
}

// Only left and top move, so right and bottom stay at 800 and 600. View(2, -2) is therefore 798
// wide and 602 high.
Rect View(int32_t left = 0, int32_t top = 0)
{
    Rect view(0, 0, 800, 600);
    view.left = left;
    view.top = top;
    return view;
}
}

TEST_F(GameDrawingTest, OnlyTheCellsInViewAndOneBeforeAreDrawnColumnsFirst)
{
    Load({{"Main", 40, 30}});
    struct Row
    {
        Point camera;
        Rect view;
        int64_t firstColumn, lastColumn, firstRow, lastRow;
    };
    // Each row follows first = corner / 32 - 1 and last = (corner + view size) / 32, where corner
    // is the camera plus the view's corner. For camera 40,70 the columns run from 40/32 - 1 = 0 to
    // 840/32 = 26 and the rows from 70/32 - 1 = 1 to 670/32 = 20. The last row shows cells past
    // the map's 40 by 30 are still drawn.
    const Row rows[] = {
        {{0, 0}, View(), -1, 25, -1, 18},
        {{40, 70}, View(), 0, 26, 1, 20},
        // A shaken view: its width and height change with its corner.
        {{0, 0}, View(2, -2), -1, 25, -1, 18},
        // Divisions truncate toward zero.
        {{-40, -70}, View(), -2, 23, -3, 16},
        {{1000, 500}, View(), 30, 56, 14, 34},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "camera " << row.camera.x << "," << row.camera.y);
        SetCamera(row.camera.x, row.camera.y);
        // Clearing for each row keeps one row's calls out of the next.
        renderer.calls.clear();
        renderer.draws.clear();
        DrawWorld(*app, &renderer, app->World, row.view, false);
        // x and y are the view's corner in world pixels, so cell (c, r) should appear at c * 32 -
        // x, r * 32 - y.
        const int64_t x = int64_t(row.camera.x) + row.view.left;
        const int64_t y = int64_t(row.camera.y) + row.view.top;
        const int64_t columns = row.lastColumn - row.firstColumn + 1;
        const int64_t rowCount = row.lastRow - row.firstRow + 1;
        // Every cell in the range gives exactly one draw.
        ASSERT_EQ(int64_t(renderer.draws.size()), columns * rowCount);
        const auto at = [&](int64_t column, int64_t line) {
            return std::make_pair(column * 32 - x, line * 32 - y);
        };
        const auto drawn = [&](size_t index) {
            return std::make_pair(renderer.draws[index].x, renderer.draws[index].y);
        };
        EXPECT_EQ(drawn(0), at(row.firstColumn, row.firstRow));
        // Columns come first: the second draw is the next row of the same column, and draw number
        // rowCount is the top of the next column.
        EXPECT_EQ(drawn(1), at(row.firstColumn, row.firstRow + 1));
        EXPECT_EQ(drawn(size_t(rowCount)), at(row.firstColumn + 1, row.firstRow));
        EXPECT_EQ(drawn(renderer.draws.size() - 1), at(row.lastColumn, row.lastRow));
    }
}

TEST_F(GameDrawingTest, EmptyCellsAndLayersOfOtherTypesAreNotDrawnAndCellsOutsideAreWalls)
{
    // The back layer has type 1 and is filled with tile 2; the main layer holds only empty cells.
    // 25 by 18 cells cover 800 by 576 of the view.
    Load({{"Back", 25, 18, 2, false, 1}, {"Main", 25, 18, TileLayer::EmptyCell}});
    DrawWorld(*app, &renderer, app->World, View(), false);
    EXPECT_EQ(renderer.Calls("blend"), (std::vector<std::string>{"blend 1", "blend 3"}));
    // The ring of columns -1 and 25 and rows -1 and 18 reads tile 0.
    ASSERT_EQ(renderer.draws.size(), 27u * 20u - 25u * 18u);
    // Every draw is tile 0 on the ring: x is -32 or 800 for columns -1 and 25, and y is -32 or 576
    // for rows -1 and 18.
    for (const RecordingRenderer::Draw& draw : renderer.draws)
    {
        EXPECT_EQ(draw.section.x, 0);
        EXPECT_TRUE(draw.x == -32 || draw.x == 800 || draw.y == -32 || draw.y == 576) << draw.x << "," << draw.y;
    }
}

TEST_F(GameDrawingTest, ParallaxScrollsPlainlyOverAMainLayerNoWiderThanTheView)
{
    // 1600 x 960 behind an 800 x 576 main layer: the x range is 0, y -24.
    Load({{"Sky", 50, 30, 2, true}, {"Main", 25, 18}});
    SetCamera(10, 12);
    DrawWorld(*app, &renderer, app->World, View(), false);
    std::vector<Segment> segments = Segments(renderer);
    // Three passes: the parallax layer, the main layer's cells and the objects.
    ASSERT_EQ(segments.size(), 3u);
    ASSERT_FALSE(segments[0].draws.empty());
    // x plainly 10; y (960 - 600) * 12 / -24 = -180.
    EXPECT_EQ(segments[0].draws[0].x, -42);
    // With the layer's camera y at -180, the first row is -180/32 - 1 = -6 and is drawn at -6 * 32
    // + 180 = -12.
    EXPECT_EQ(segments[0].draws[0].y, -6 * 32 + 180);
    // Columns -1 to 810/32 = 25 and rows -6 to 420/32 = 13 give 27 by 20, the same count as at
    // camera 0.
    EXPECT_EQ(segments[0].draws.size(), 27u * 20u);
    EXPECT_EQ(segments[1].draws[0].x, -42);
    // The main layer uses the camera itself, so row 12/32 - 1 = -1 is drawn at -32 - 12 = -44.
    EXPECT_EQ(segments[1].draws[0].y, -44);
}

TEST_F(GameDrawingTest, ParallaxMeetsTheFarEdgeOfAWiderMainLayer)
{
    // 2400 wide behind 1600: at camera x 400 the layer is at 1600 * 400 / 800.
    Load({{"Sky", 75, 19, 2, true}, {"Main", 50, 19}});
    SetCamera(400, 0);
    DrawWorld(*app, &renderer, app->World, View(), false);
    std::vector<Segment> segments = Segments(renderer);
    ASSERT_EQ(segments.size(), 3u);
    // The sky's camera x of 800 makes its first column 800/32 - 1 = 24, drawn at 768 - 800 = -32.
    // Its camera runs from 0 to 1600 while the main camera runs from 0 to 800, so both far edges
    // meet together.
    EXPECT_EQ(segments[0].draws[0].x, 24 * 32 - 800);
    // The main layer's first column is 400/32 - 1 = 11, drawn at 352 - 400 = -48.
    EXPECT_EQ(segments[1].draws[0].x, 11 * 32 - 400);
}

TEST_F(GameDrawingTest, ALayerWithATileSideBelowOneDrawsNoCells)
{
    Load({{"Back", 25, 18}, {"Main", 25, 18}});
    DObject* still = Spawn("Thing", 100, 100);
    still->imageName = "GameDrawing.Still";
    // Sides changed after loading: a width of 0 on one layer and a negative height on the other
    // both skip that layer's cells.
    FindLayer("Back")->tileWidth = 0;
    FindLayer("Main")->tileHeight = -3;
    DrawWorld(*app, &renderer, app->World, View(), false);
    // The main layer's objects are still drawn.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"state 2,1", "blend 1", "blend 1", "blend 3", "draw 100,100"}));
}

TEST_F(GameDrawingTest, EachLayerHasItsBlendModeAndColourAndTheForegroundCoversTheObjects)
{
    Load({{"Back", 25, 18}, {"Water", 25, 18}, {"Hidden", 25, 18, 1, false, 2}, {"Main", 25, 18},
          {"Foreground", 25, 18}});
    DObject* still = Spawn("Thing", 100, 100);
    still->imageName = "GameDrawing.Still";
    DrawWorld(*app, &renderer, app->World, View(), false);
    // Five layers give five blend calls. The sequence matches Back, Water, Main's cells, the
    // objects pass and Foreground, with the type 2 layer adding none.
    EXPECT_EQ(renderer.Calls("blend"),
              (std::vector<std::string>{"blend 1", "blend 6", "blend 1", "blend 3", "blend 3"}));
    EXPECT_EQ(renderer.calls.front(), "state 2,1");
    std::vector<Segment> segments = Segments(renderer);
    ASSERT_EQ(segments.size(), 5u);
    const uint32_t colours[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (size_t i = 0; i < segments.size(); ++i)
    {
        ASSERT_FALSE(segments[i].draws.empty()) << i;
        for (const RecordingRenderer::Draw& draw : segments[i].draws)
            ASSERT_EQ(draw.colour, colours[i]) << segments[i].blend << " of layer " << i;
    }
    // The objects pass holds only the still object, section 10, because the main layer's cells
    // come in the pass before it.
    ASSERT_EQ(segments[3].draws.size(), 1u);
    EXPECT_EQ(segments[3].draws[0].section.x, 10);
    // The foreground is drawn after the objects and covers the whole 27 by 20 range.
    EXPECT_EQ(segments[4].draws.size(), 27u * 20u);
}

TEST_F(GameDrawingTest, ObjectsDrawInListOrderAndThoseThatDrawThemselvesGetEvent20)
{
    Load({{"Main", 40, 30, TileLayer::EmptyCell}});
    SetCamera(40, 70);
    DObject* still = Spawn("Thing", 100, 200);
    still->imageName = "GameDrawing.Still";
    still->displayOffset = Point(3, 4);
    auto* recorder = static_cast<EventRecorder*>(Spawn("Recorder", 50, 50));
    DObject* runner = Spawn("Thing", 10, 20);
    runner->imageName = "GameDrawing.Still";
    runner->animationName = "GameDrawing.Run";
    runner->animationPos = app->AnimationPos("GameDrawing.Run");
    // Frame 1 picks the animation's second section, Run.2 with x 12, instead of the still image.
    runner->animationPos.frame = 1;
    DObject* wave = Spawn(Scream::TypeName, 300, 300);
    wave->imageName = "GameDrawing.Still";
    wave->displayOffset = Point(2, 3);
    renderer.calls.clear();
    renderer.draws.clear();

    DrawWorld(*app, &renderer, app->World, View(), false);
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].kind, ObjectEventKind::DrawYourself);
    // The point carries the negated camera.
    EXPECT_EQ(recorder->events[0].point, Point(-40, -70));
    // The last six calls are the objects pass; the recorder adds no draw of its own.
    std::vector<std::string> calls(renderer.calls.end() - 6, renderer.calls.end());
    // The still object is at 100 - 40 + 3, 200 - 70 + 4 = 63,134 and the runner at 10 - 40, 20 -
    // 70 = -30,-50. The scream is at 300 - 40 + 2, 300 - 70 + 3 = 262,233, drawn between blend 6
    // and a return to blend 3.
    EXPECT_EQ(calls, (std::vector<std::string>{"blend 3", "draw 63,134", "draw -30,-50", "blend 6", "draw 262,233",
                                               "blend 3"}));
    const size_t count = renderer.draws.size();
    ASSERT_GE(count, 3u);
    EXPECT_EQ(renderer.draws[count - 3].section.x, 10);
    EXPECT_EQ(renderer.draws[count - 2].section.x, 12) << "the animation's second frame";
    EXPECT_EQ(renderer.draws[count - 1].colour, 0xFFFFFFFFu) << "a fresh wave";
}

TEST_F(GameDrawingTest, DebugFramesEveryObjectsRectangle)
{
    Load({{"Main", 25, 18, TileLayer::EmptyCell}});
    SetCamera(40, 70);
    Spawn("Thing", 100, 200)->imageName = "GameDrawing.Still";
    Spawn("Recorder", 50, 50);
    renderer.calls.clear();
    DrawWorld(*app, &renderer, app->World, View(), true);
    // The still object is drawn at 60,130. Then each object's rectangle (position minus camera
    // plus the corner -4,-6) is framed in list order after a "texture 0,0" call. The recorder,
    // which draws itself, is framed at 6,-26.
    std::vector<std::string> calls(renderer.calls.end() - 5, renderer.calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"draw 60,130", "texture 0,0", "frame 56,124,16,12,#FF00FF00",
                                               "texture 0,0", "frame 6,-26,16,12,#FF00FF00"}));
}

TEST_F(GameDrawingTest, NoRendererOrNoLevelDrawsNothing)
{
    DrawWorld(*app, nullptr, app->World, View(), false);
    DrawWorld(*app, &renderer, app->World, View(), false);
    // The call without a renderer records nothing; the one with a renderer but no level records
    // only the state call.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"state 2,1"}));
}
