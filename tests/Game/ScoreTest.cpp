// Scores become one tone per note; bad scores end in one clear error.
#include "ContentError.h"
#include "Score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Content;

namespace
{
std::string ErrorOf(const std::string& text)
{
    // Returns the ContentError text from reading the score, or "" when it reads without one.
    // Exceptions of other types are not caught here.
    SourceReader source("bad.txt", text);
    try
    {
        ReadScore(source);
    }
    catch (const ContentError& error)
    {
        return error.what();
    }
    return "";
}
}

TEST(ScoreTest, PitchesFollowEqualTemperament)
{
    // The rows with 0 expect PitchHz to give 0 for a name it does not take. C#4 and Db4 share one
    // pitch, and A3 is half of A4.
    const std::pair<const char*, float> rows[] = {{"A4", 440},   {"A3", 220},     {"C4", 261.626f}, {"C#4", 277.183f},
                                                  {"Db4", 277.183f}, {"Bb1", 58.270f}, {"B8", 7902.13f}, {"H4", 0},
                                                  {"A9", 0},     {"A", 0},        {"C##4", 0},      {"C+4", 0}};
    for (const auto& [pitch, hz] : rows)
        EXPECT_NEAR(PitchHz(pitch), hz, 0.01f) << pitch;
}

TEST(ScoreTest, NotesRestsAndRepeatsLandOnTheBeat)
{
    // At tempo 120 a beat is 0.5 s. The lead plays A4 for one beat, rests half a beat, then plays
    // C5 from 0.75 s for 1.5 beats and E5 for 2: five beats. The drum repeats x, rest, rest twice
    // (4 beats) and adds one x, also five beats.
    SourceReader source("good.txt", "piece tempo=120 peak=0.5\n"
                                    "voice lead square 0.3 legato=0.5 attack=1\n"
                                    "voice drum noise 0.2\n"
                                    "lead A4 r:1/2 C5:1.5 | E5:2\n"
                                    "drum*2 x:1/2 r:1/2 | r\n"
                                    "drum x:1\n"
                                    "end\n");
    const Patch piece = ReadScore(source);
    EXPECT_FLOAT_EQ(piece.seconds, 2.5f) << "5 beats at 120";
    EXPECT_FLOAT_EQ(piece.peak, 0.5f);
    // Three lead notes come first, then the three drum strikes.
    ASSERT_EQ(piece.tones.size(), 3u + 3u);
    EXPECT_FLOAT_EQ(piece.tones[1].start, 0.75f);
    // C5 lasts 1.5 beats = 0.75 s, and legato 0.5 halves that to 0.375 s. The attack of 1 is then
    // held to that same length.
    EXPECT_FLOAT_EQ(piece.tones[1].length, 0.375f) << "legato shortens the note";
    EXPECT_FLOAT_EQ(piece.tones[1].attack, 0.375f) << "no attack beyond the note";
    EXPECT_NEAR(piece.tones[2].startHz, 659.255f, 0.01f);
    EXPECT_EQ(piece.tones[3].wave, "noise");
    // The drum's second strike opens the second pass at beat 2 (1.0 s), and the added strike falls
    // at beat 4 (2.0 s).
    EXPECT_FLOAT_EQ(piece.tones[4].start, 1.0f);
    EXPECT_FLOAT_EQ(piece.tones[5].start, 2.0f);
    EXPECT_EQ(Render(piece).size(), size_t(2.5f * SampleRate));
}

TEST(ScoreTest, BadScoresFailWithTheirPlace)
{
    // p has a header and one voice but no notes and no 'end', so each row adds only the fault it
    // tests.
    const std::string p = "piece tempo=100\nvoice a sine 1\n";
    // 'a*64 A4:64' is 4096 beats of 0.6 s each at tempo 100, far past 60 seconds.
    const std::pair<std::string, const char*> rows[] = {
        {"voice a sine 1\n", "a score starts with 'piece"},
        {"piece\n", "the piece has no tempo"},
        {"piece tempo=fast\n", "'fast' is not a number"},
        {"piece tempo=100000\n", "is outside"},
        {p, "the piece has no 'end'"},
        {"piece tempo=100\nend\n", "the piece has no voice"},
        {p + "end\n", "the piece has no notes"},
        {p + "a H4\nend\n", "unknown note 'H4'"},
        {p + "a x\nend\n", "'x' strikes only a noise voice"},
        {p + "b A4\nend\n", "no voice 'b'"},
        {p + "a A4:0\nend\n", "is outside"},
        {p + "a A4:1/0\nend\n", "is outside"},
        {p + "a*0 A4\nend\n", "is outside"},
        {p + "a*99999999999 A4\nend\n", "is outside"},
        {p + "voice a sine 1\n", "is given twice"},
        {p + "voice b buzz 1\n", "unknown wave 'buzz'"},
        {p + "voice b sine 1\na A4\nb A4:2\nend\n", "the voice 'b' lasts 2"},
        {p + "a*64 A4:64\n", "longer than 60 seconds"},
        {p + "voice b sine 1 vibrato=5\n", "vibrato is 'RATE_HZ,DEPTH'"},
    };
    for (const auto& [text, message] : rows)
    {
        SCOPED_TRACE(text);
        const std::string error = ErrorOf(text);
        EXPECT_NE(error.find(message), std::string::npos) << error;
        // Every message begins with the file name and a colon, whatever the fault.
        EXPECT_EQ(error.rfind("bad.txt:", 0), 0u) << error;
    }
}
