/*
 * Checks how a component draws text, borders, alpha states, skinned or filled edges and its
 * background, by comparing the calls a recording renderer logs. Text positions follow the fixture
 * font, where "ab" is 16 by 16. Skin cases give each section its index as x and a distinct size,
 * so Pieces reads back which piece went where and at what size. CallsFrom compares only the calls
 * made since a saved count.
 */
#include "GUITestSupport.h"

#include <tuple>

namespace
{
using Drawing = GUIFixture;
using Calls = std::vector<std::string>;

// A drawn piece: position, the piece's number (kept in its x), its own size
// and the size asked for.
using Piece = std::tuple<int64_t, int64_t, int, int, int, int, int>;

// Flattens each recorded draw into a Piece, keeping the order drawn.
std::vector<Piece> Pieces(const RecordingRenderer& renderer)
{
    std::vector<Piece> pieces;
    for (const RecordingRenderer::Draw& d : renderer.draws)
        pieces.emplace_back(d.x, d.y, d.section.x, d.section.width, d.section.height, d.width, d.height);
    return pieces;
}

std::string Hex(uint32_t colour)
{
    return RecordingRenderer::Hex(colour);
}

TEST_F(Drawing, OneLineTextFollowsTheAlignmentWithAnOptionalShadow)
{
    CountedComponent* c = Make(nullptr, 0, 0, 100, 60);
    struct Case
    {
        uint32_t flags;
        Calls calls;
    } cases[] = {
        {15, {"blend 6", "text 47,29,'ab',#FF00FF00"}},
        {0, {"blend 6", "text 5,7,'ab',#FF00FF00"}},
        {1, {"blend 6", "text 5,7,'ab',#FF00FF00"}},
        {0x40 | 0x8 | 0x2, {"blend 6", "text 90,52,'ab',#FF000000", "text 89,51,'ab',#FF00FF00"}},
    };
    // With flags 15, "ab" is centred in 100 by 60 and offset by 5, 7: (100 - 16) / 2 + 5 = 47 and
    // (60 - 16) / 2 + 7 = 29. Flags 0 and 1 leave it at 5, 7. With 0x40, a black copy one pixel
    // right and down is drawn first, then the text at 84 + 5 = 89 and 44 + 7 = 51.
    for (const Case& k : cases)
    {
        size_t first = renderer.calls.size();
        c->DisplayText(&renderer, 5, 7, "ab", k.flags, 0xFF00FF00u, nullptr);
        EXPECT_EQ(CallsFrom(first), k.calls) << k.flags;
    }
    Rect inside(10, 20, 30, 40);
    size_t first = renderer.calls.size();
    // A given rect replaces the component's area: 10 + (30 - 16) / 2 = 17 and 20 + (40 - 16) / 2 =
    // 32.
    c->DisplayText(&renderer, 0, 0, "ab", 15, 0xFFFFFFFFu, &inside);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "text 17,32,'ab',#FFFFFFFF"}));
}

TEST_F(Drawing, SeveralLinesCountTwentyPixelsALineAndStepByTheFont)
{
    CountedComponent* c = Make(nullptr, 0, 0, 100, 60);
    size_t first = renderer.calls.size();
    // With 0x10 the block counts 20 pixels a line, so two lines centre at 7 + (60 - 40) / 2 = 17,
    // and the next line sits 16 lower at 33. Each line centres on its own width, so "cde" is at 5
    // + (100 - 24) / 2 = 43.
    c->DisplayText(&renderer, 5, 7, "ab\ncde", 0x10 | 0xF, 0xFF00FF00u, nullptr);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "text 47,17,'ab',#FF00FF00", "text 43,33,'cde',#FF00FF00"}));

    Rect narrow(10, 0, 40, 30);
    first = renderer.calls.size();
    // 0x20 breaks the text at width 40 into "aaaa" and "bbbb". Right-aligned x is 10 + 40 - 32 =
    // 18. The 40-high block, bottom-aligned in 30, starts at -10, so the second line is at 6. Each
    // line's shadow sits one pixel further right and down.
    c->DisplayText(&renderer, 0, 0, "aaaa bbbb", 0x10 | 0x20 | 0x8 | 0x2 | 0x40, 0xFF0000FFu, &narrow);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "text 19,-9,'aaaa',#FF000000", "text 18,-10,'aaaa',#FF0000FF",
                                       "text 19,7,'bbbb',#FF000000", "text 18,6,'bbbb',#FF0000FF"}));

    first = renderer.calls.size();
    // Without 0x20 the text stays on one line, and with no alignment bits it sits at the rect's
    // corner.
    c->DisplayText(&renderer, 0, 0, "aaaa bbbb", 0x10, 0xFF0000FFu, &narrow);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "text 10,0,'aaaa bbbb',#FF0000FF"}));
}

TEST_F(Drawing, ScaledTextDrawsItsArgumentWithoutShadow)
{
    CountedComponent* c = Make(nullptr, 0, 0, 100, 60);
    c->SetCaption("the caption is not drawn");
    size_t first = renderer.calls.size();
    // The text argument is drawn, not the caption, and 0x40 adds no shadow.
    c->DisplayTextScaled(&renderer, 5, 7, "ab", 15 | 0x40, 0xFF00FF00u, nullptr, 2.0f);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "scaled 47,29,'ab',2.000000,#FF00FF00"}));
    first = renderer.calls.size();
    c->DisplayTextScaled(&renderer, 0, 0, "ab\ncde", 0x10 | 0xF, 0xFF00FF00u, nullptr, 2.0f);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "scaled 84,20,'ab',2.000000,#FF00FF00",
                                       "scaled 76,52,'cde',2.000000,#FF00FF00"}));
    first = renderer.calls.size();
    // With 0xA at scale 1.5, "ab" is 24 wide and sits at 100 - 24 = 76, and "cde" at 100 - 36 =
    // 64. Lines step 16 × 1.5 = 24. Two 20-pixel lines scaled to 60 fill the height, so the first
    // line is at 0.
    c->DisplayTextScaled(&renderer, 0, 0, "ab\ncde", 0x10 | 0xA, 0xFF00FF00u, nullptr, 1.5f);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "scaled 76,0,'ab',1.500000,#FF00FF00",
                                       "scaled 64,24,'cde',1.500000,#FF00FF00"}));
}

TEST_F(Drawing, WithoutAFontOrRendererNoTextIsDrawn)
{
    CountedComponent* c = Make(nullptr, 0, 0, 100, 60);
    // Without a font, neither call draws, and neither does a call with a null renderer.
    c->SetFont(nullptr);
    size_t first = renderer.calls.size();
    c->DisplayText(&renderer, 0, 0, "ab", 15, 0xFFFFFFFFu, nullptr);
    c->DisplayTextScaled(&renderer, 0, 0, "ab", 0x1F, 0xFFFFFFFFu, nullptr, 2.0f);
    c->SetFont(&font);
    c->DisplayText(nullptr, 0, 0, "ab", 15, 0xFFFFFFFFu, nullptr);
    EXPECT_EQ(renderer.calls.size(), first);
}

TEST_F(Drawing, BorderAndAlphaStates)
{
    CountedComponent* c = Make(nullptr, 0, 0, 100, 60);
    c->SetColor(1, 0xFF445566u, false);
    size_t first = renderer.calls.size();
    // The border uses slot 1's colour. Its left and top lines start at 5 + 1, 7 + 2, the right
    // line is at 6 + 11 - 1 = 16, and the bottom line at 9 + 22 - 1 = 30.
    c->DisplayBorder(&renderer, 5, 7, Rect(1, 2, 11, 22));
    c->SetAlphaStates(&renderer, 0xFF000000u);
    // Full alpha issues one state call, and partial alpha issues three.
    c->SetAlphaStates(&renderer, 0x80000000u);
    EXPECT_EQ(CallsFrom(first), (Calls{"fill 6,9,1,22,#FF445566", "fill 6,9,11,1,#FF445566",
                                       "fill 16,9,1,22,#FF445566", "fill 6,30,11,1,#FF445566", "state 3,1",
                                       "state 3,0", "state 5,4", "state 6,5"}));
    // With NoBorder set, the border draws nothing.
    c->ModifyFlags(GUI::Component::NoBorder, 0);
    first = renderer.calls.size();
    c->DisplayBorder(&renderer, 5, 7, Rect(1, 2, 11, 22));
    EXPECT_EQ(renderer.calls.size(), first);
}

// Sections whose x names the piece, with sizes that tell the pieces apart.
class Skin : public Drawing
{
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        m_texture = renderer.CreateTexture(64, 64, 1, 0);
        root.SetClipRect(0, 0, 800, 600);
    }
    // The section's x holds the index, so each recorded draw tells which piece it was.
    ImageSection Part(int index, int w, int h) { return ImageSection(m_texture, index, 0, w, h, 0); }
    // Set A fills pieces 0 to 7, and SetB fills 8 to 15 with smaller sizes.
    void SetA(GUIComponent* c)
    {
        const int sizes[8][2] = {{3, 4}, {5, 4}, {6, 4}, {3, 7}, {6, 7}, {1, 5}, {5, 5}, {7, 5}};
        for (int i = 0; i < 8; ++i)
            c->SetSection(i, Part(i, sizes[i][0], sizes[i][1]));
    }
    void SetB(GUIComponent* c)
    {
        const int sizes[8][2] = {{2, 3}, {4, 3}, {5, 3}, {2, 6}, {5, 6}, {3, 4}, {4, 4}, {6, 4}};
        for (int i = 0; i < 8; ++i)
            c->SetSection(8 + i, Part(8 + i, sizes[i][0], sizes[i][1]));
    }

private:
    VTexture* m_texture = nullptr;
};

TEST_F(Skin, SetAStretchedIsEightPiecesInOrder)
{
    CountedComponent* c = Make(nullptr, 0, 0, 30, 25);
    SetA(c);
    c->ModifyEdge(0x4, 0xFFFFFFFFu);
    c->SetColor(30, 0xFFABCDEFu, false);
    renderer.draws.clear();
    size_t first = renderer.calls.size();
    // Corners expect -1 for both asked sizes, the top and bottom middles get a width, and the
    // sides a height. The top middle spans 30 - 3 - 6 = 21 starting at 10 + 3, the top right
    // starts at 10 + 30 - 6 = 34, and the bottom row at 20 + 25 - 5 = 40.
    c->DrawEdges(&renderer, 0x4, Rect(10, 20, 30, 25), true);
    EXPECT_EQ(CallsFrom(first).front(), "blend 6");
    EXPECT_EQ(Pieces(renderer), (std::vector<Piece>{
                                    {10, 20, 0, 3, 4, -1, -1},
                                    {13, 20, 1, 5, 4, 21, -1},
                                    {34, 20, 2, 6, 4, -1, -1},
                                    {10, 24, 3, 3, 7, -1, 17},
                                    {34, 24, 4, 6, 7, -1, 17},
                                    {10, 40, 5, 1, 5, -1, -1},
                                    {13, 40, 6, 5, 5, 22, -1},
                                    {33, 40, 7, 7, 5, -1, -1},
                                }));
    for (const RecordingRenderer::Draw& d : renderer.draws)
        EXPECT_EQ(d.colour, 0xFFABCDEFu);
    // The client area starts after the top-left piece and also loses the bottom-right piece: 30 -
    // 3 - 7 = 20 and 25 - 4 - 5 = 16.
    EXPECT_EQ(c->ClientOffset(), Point(3, 4));
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 20, 16));
}

TEST_F(Skin, SetARepeatedCutsTheLastPiece)
{
    CountedComponent* c = Make(nullptr, 0, 0, 30, 25);
    SetA(c);
    renderer.draws.clear();
    // With 0x20 the middles repeat at their own size: 13, 18, 23, 28, then 33, cut to the 1 pixel
    // left before the top right at 34. The sides repeat 7 high from 24, and the last one is cut to
    // 3.
    c->DrawEdges(&renderer, 0x4 | 0x20, Rect(10, 20, 30, 25), true);
    EXPECT_EQ(Pieces(renderer), (std::vector<Piece>{
                                    {10, 20, 0, 3, 4, -1, -1},
                                    {13, 20, 1, 5, 4, -1, -1},
                                    {18, 20, 1, 5, 4, -1, -1},
                                    {23, 20, 1, 5, 4, -1, -1},
                                    {28, 20, 1, 5, 4, -1, -1},
                                    {33, 20, 1, 1, 4, -1, -1},
                                    {34, 20, 2, 6, 4, -1, -1},
                                    {10, 24, 3, 3, 7, -1, -1},
                                    {10, 31, 3, 3, 7, -1, -1},
                                    {10, 38, 3, 3, 3, -1, -1},
                                    {34, 24, 4, 6, 7, -1, -1},
                                    {34, 31, 4, 6, 7, -1, -1},
                                    {34, 38, 4, 6, 3, -1, -1},
                                    {10, 40, 5, 1, 5, -1, -1},
                                    {13, 40, 6, 5, 5, -1, -1},
                                    {18, 40, 6, 5, 5, -1, -1},
                                    {23, 40, 6, 5, 5, -1, -1},
                                    {28, 40, 6, 5, 5, -1, -1},
                                    {33, 40, 6, 1, 5, -1, -1},
                                    {33, 40, 7, 7, 5, -1, -1},
                                }));
}

TEST_F(Skin, SetBIsStretchedAndLosesToSetA)
{
    CountedComponent* c = Make(nullptr, 0, 0, 30, 25);
    SetB(c);
    renderer.draws.clear();
    // Edge 0x1 draws set B: the top middle is 30 - 2 - 5 = 23 wide, the top right starts at 40 - 5
    // = 35, and the bottom row at 45 - 4 = 41.
    c->DrawEdges(&renderer, 0x1 | 0x20, Rect(10, 20, 30, 25), true);
    EXPECT_EQ(Pieces(renderer), (std::vector<Piece>{
                                    {10, 20, 8, 2, 3, -1, -1},
                                    {12, 20, 9, 4, 3, 23, -1},
                                    {35, 20, 10, 5, 3, -1, -1},
                                    {10, 23, 11, 2, 6, -1, 19},
                                    {35, 23, 12, 5, 6, -1, 19},
                                    {10, 41, 13, 3, 4, -1, -1},
                                    {12, 41, 14, 4, 4, 21, -1},
                                    {34, 41, 15, 6, 4, -1, -1},
                                }));
    c->ModifyEdge(0x1, 0xFFFFFFFFu);
    EXPECT_EQ(c->ClientOffset(), Point(2, 3));
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 22, 18));

    SetA(c);
    renderer.draws.clear();
    // With both sets present and edge 0x5, set A is drawn, as its first piece is index 0.
    c->DrawEdges(&renderer, 0x5, Rect(10, 20, 30, 25), true);
    ASSERT_EQ(renderer.draws.size(), 8u);
    EXPECT_EQ(renderer.draws[0].section.x, 0);
}

TEST_F(Skin, WithoutTheSkinTheFramesAreFilled)
{
    CountedComponent* c = Make(nullptr, 0, 0, 30, 25);
    auto frame = [](int light, int high, int shadow, int dark) {
        return Calls{"blend 6",
                     "texture 0,0",
                     "fill 10,20,29,1," + Hex(GUIComponent::SystemColor(light)),
                     "fill 10,20,1,24," + Hex(GUIComponent::SystemColor(light)),
                     "fill 11,21,28,1," + Hex(GUIComponent::SystemColor(high)),
                     "fill 11,21,1,23," + Hex(GUIComponent::SystemColor(high)),
                     "fill 38,22,1,23," + Hex(GUIComponent::SystemColor(shadow)),
                     "fill 12,43,28,1," + Hex(GUIComponent::SystemColor(shadow)),
                     "fill 39,21,1,24," + Hex(GUIComponent::SystemColor(dark)),
                     "fill 11,44,29,1," + Hex(GUIComponent::SystemColor(dark))};
    };
    struct Case
    {
        uint32_t edge;
        bool useSkin;
        Calls calls;
    } cases[] = {
        {0x4, true, frame(22, 20, 16, 21)},
        {0x1, true, frame(21, 16, 22, 20)},
        {0x4, false, frame(22, 20, 16, 21)},
        {0x0, true, {"blend 6"}},
    };
    // Without a skin, the frame is two one-pixel outlines in four system colours, and edge 0x1
    // uses the same four as 0x4 in a different order. With useSkin false the sets from SetA are
    // ignored. Edge 0 fills nothing.
    for (const Case& k : cases)
    {
        if (!k.useSkin)
            SetA(c);
        size_t first = renderer.calls.size();
        c->DrawEdges(&renderer, k.edge, Rect(10, 20, 30, 25), k.useSkin);
        EXPECT_EQ(CallsFrom(first), k.calls) << k.edge;
    }
}

TEST_F(Skin, InsetsOfThinAndFallbackFrames)
{
    struct Case
    {
        uint32_t edge;
        bool a;
        bool b;
        Point offset;
        Rect client;
    } cases[] = {
        {0x2, true, false, Point(3, 4), Rect(0, 0, 20, 16)},
        {0x2, false, false, Point(1, 1), Rect(0, 0, 28, 23)},
        {0x1, true, false, Point(2, 2), Rect(0, 0, 26, 21)},
        {0x4, false, true, Point(2, 2), Rect(0, 0, 26, 21)},
        {0x8, true, true, Point(0, 0), Rect(0, 0, 30, 25)},
    };
    // Edge 0x2 uses set A's insets when A is set and 1 otherwise. 0x1 with only A, or 0x4 with
    // only B, falls back to 2. 0x8 has no inset even with both sets.
    for (const Case& k : cases)
    {
        GUIComponent c(0, 0, 30, 25, 0);
        if (k.a)
            SetA(&c);
        if (k.b)
            SetB(&c);
        c.ModifyEdge(k.edge, 0xFFFFFFFFu);
        EXPECT_EQ(c.ClientOffset(), k.offset) << k.edge;
        EXPECT_EQ(c.ClientRect(), k.client) << k.edge;
    }
}

TEST_F(Skin, BackgroundIsStretchedRotatedOrFilled)
{
    CountedComponent* c = Make(nullptr, 0, 0, 30, 25);
    c->SetColor(15, 0x80102030u, false);
    size_t first = renderer.calls.size();
    // With no background section, the area is filled as a box in slot 15's colour, drawn between
    // two blend changes.
    c->DisplayOnPage(&renderer, 10, 20);
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 6", "blend 4", "texture 0,0", "box 10,20,30,25,#80102030", "blend 6"}));

    c->SetSection(GUIComponent::BackgroundSection, Part(16, 8, 8));
    renderer.draws.clear();
    c->DisplayOnPage(&renderer, 10, 20);
    ImageSection rotated = Part(16, 8, 8);
    rotated.flags = 1;
    // Flags 1 on the section swaps the asked size to 25 by 30.
    c->SetSection(GUIComponent::BackgroundSection, rotated);
    c->DisplayOnPage(&renderer, 10, 20);
    // Once edge bit 0x8 is added the background is not drawn, so three calls record only two
    // pieces.
    c->ModifyEdge(0x8, 0);
    c->DisplayOnPage(&renderer, 10, 20);
    EXPECT_EQ(Pieces(renderer), (std::vector<Piece>{{10, 20, 16, 8, 8, 30, 25}, {10, 20, 16, 8, 8, 25, 30}}));
    EXPECT_EQ(renderer.draws[0].colour, 0x80102030u);
}
}
