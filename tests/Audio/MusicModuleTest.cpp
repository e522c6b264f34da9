/*
 * Tests MusicModule against a MemoryOutput, so the samples the module renders can be pulled and
 * compared with a reference decode. The fixture writes a stereo 44.1 kHz piece, a mono 8 kHz piece
 * and a file of repeated bytes. The tests check that the output is reopened only when a piece's
 * format differs, that failed opens leave nothing to play, and that everything still succeeds when
 * the output cannot open.
 */
#include "AudioFixtures.h"
#include "Lisvane/MusicModule.h"
#include "MemoryOutput.h"
#include "MemoryPiece.h"
#include "OggWriter.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

namespace
{
class MusicModuleTest : public testing::Test
{
protected:
    MusicModuleTest() : folder("audio-music-fixtures")
    {
        folder.Write("stereo.ogg", stereoPiece);
        folder.Write("mono8k.ogg", EncodeTone({8000, 1, 4000, 300.0, 2}));
        folder.Write("noise.ogg", std::vector<uint8_t>(3000, 0x5A));
    }

    bool Silent(uint32_t frames)
    {
        std::vector<int16_t> out = output.Pull(frames);
        return std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; });
    }

    std::vector<uint8_t> stereoPiece = EncodeTone({44100, 2, 11025, 440.0, 1});
    FixtureFolder folder;
    MemoryOutput output;
    // Declared after output, so output already exists when MusicModule is constructed with a
    // reference to it.
    MusicModule music{output};
};

TEST_F(MusicModuleTest, PlaysOpenedPiecesAtTheirFormat)
{
    ASSERT_TRUE(music.Initialize(nullptr, nullptr));
    // Initialize opens the output at 44100 Hz stereo before any piece exists. That is why the
    // stereo piece needs no reopen.
    EXPECT_EQ(output.Format(), (PcmFormat{44100, 2}));
    EXPECT_FALSE(music.Play(1));
    ASSERT_TRUE(music.Open(folder.Full("stereo.ogg").c_str()));
    EXPECT_EQ(output.opens, 1) << "same format: no reopen";
    ASSERT_TRUE(music.Play(1));
    const std::vector<int16_t> lap = DecodeAll(stereoPiece);
    // Pulls 11025 × 2 frames, twice the length of the piece. With repeat on, this must give two
    // laps back to back, each equal to the reference.
    std::vector<int16_t> out = output.Pull(11025 * 2);
    EXPECT_TRUE(std::equal(lap.begin(), lap.end(), out.begin()));
    EXPECT_TRUE(std::equal(lap.begin(), lap.end(), out.begin() + lap.size()));

    music.Stop();
    EXPECT_TRUE(Silent(512));
    ASSERT_TRUE(music.Play(0));
    EXPECT_FALSE(Silent(512));

    ASSERT_TRUE(music.Open(folder.Full("mono8k.ogg").c_str()));
    EXPECT_EQ(output.opens, 2);
    EXPECT_EQ(output.Format(), (PcmFormat{8000, 1}));
    // Opening a piece of another format reopens the output at 8000 Hz mono and leaves nothing
    // playing.
    EXPECT_TRUE(Silent(100)) << "Open ends the piece that played";
    ASSERT_TRUE(music.Play(0));
    // Play(0) plays once: the piece's 4000 frames carry sound and what follows is silent.
    EXPECT_FALSE(Silent(4000));
    EXPECT_TRUE(Silent(100)) << "played once";
    music.Release();
    EXPECT_FALSE(output.IsOpen());
    EXPECT_TRUE(music.Release());
}

TEST_F(MusicModuleTest, FailedOpenLeavesNoPiece)
{
    ViewerRecorder viewer;
    ASSERT_TRUE(music.Initialize(nullptr, nullptr));
    ASSERT_TRUE(music.Open(folder.Full("stereo.ogg").c_str()));
    ASSERT_TRUE(music.Play(1));
    music.Stop();
    const std::string missing = folder.Full("none.ogg");
    EXPECT_FALSE(music.Open(missing.c_str()));
    EXPECT_TRUE(viewer.ReceivedContaining("VMusic::Open " + missing));
    EXPECT_FALSE(music.Play(1));
    EXPECT_TRUE(Silent(1000));
    EXPECT_FALSE(music.Open(folder.Full("noise.ogg").c_str()));
    EXPECT_FALSE(music.Open(nullptr));
    EXPECT_FALSE(music.Open(""));
    EXPECT_FALSE(music.Play(0));
}

TEST_F(MusicModuleTest, WithoutADeviceAllWorksSilently)
{
    ViewerRecorder viewer;
    output.failWith = 6;
    ASSERT_TRUE(music.Initialize(nullptr, nullptr));
    EXPECT_TRUE(viewer.ReceivedContaining("VMusic::Initialize No audio device (waveOutOpen 6), music is silent"));
    ASSERT_TRUE(music.Open(folder.Full("mono8k.ogg").c_str()));
    EXPECT_EQ(output.opens, 1) << "no device: no reopen";
    EXPECT_TRUE(music.Play(1));
    EXPECT_TRUE(music.SetVolume(40));
    music.Stop();
    music.Release();
}
}
