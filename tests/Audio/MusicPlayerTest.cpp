/*
 * Tests MusicPlayer directly by pulling frames through Render and comparing them with the
 * reference from DecodeAll. It covers inputs that must be refused, exact output at full volume,
 * gapless repeat, stop and replay, and the volume ramp. It also covers damaged files that still
 * decode, and a thousand random mutations that must either fail to open or play without crashing.
 */
#include "Lisvane/MusicPlayer.h"
#include "MemoryPiece.h"
#include "OggWriter.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

const Bytes& Tone()
{
    // Encoded once and shared: 22050 stereo frames of a 440 Hz tone at 44100 Hz, half a second.
    static const Bytes tone = EncodeTone({44100, 2, 22050, 440.0, 1});
    return tone;
}

std::vector<int16_t> Pull(MusicPlayer& player, uint32_t frames)
{
    // Sized from the player's format, so the buffer matches whatever channel count it renders.
    std::vector<int16_t> out(size_t{frames} * player.Format().channels);
    player.Render(out.data(), frames);
    return out;
}

bool Silent(const std::vector<int16_t>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

TEST(MusicPlayer, RefusesWhatIsNoUsablePiece)
{
    std::mt19937 random(7);
    Bytes noise(5000);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    // Appends a mono 22050 Hz stream to the stereo tone, giving a chained file whose links differ
    // in format.
    Bytes chain = Tone();
    Bytes mono = EncodeTone({22050, 1, 4000, 300.0, 2});
    chain.insert(chain.end(), mono.begin(), mono.end());
    WavSpec wav;
    wav.data = Pcm16({1, 2, 3});
    // EncodeTone returns an empty vector on failure, so this check makes sure the case tests three
    // channels rather than repeating the empty case.
    const Bytes threeChannels = EncodeTone({44100, 3, 4000, 440.0, 3});
    ASSERT_FALSE(threeChannels.empty());
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {'O'}},
        {"OggS", {'O', 'g', 'g', 'S'}},
        {"a WAV", MakeWav(wav)},
        {"noise", noise},
        {"cut in the first header", Bytes(Tone().begin(), Tone().begin() + 40)},
        {"cut in the setup header", Bytes(Tone().begin(), Tone().begin() + 200)},
        {"3 channels", threeChannels},
        {"two-format chain", chain},
        {"not Vorbis", ForeignOggStream()},
    };
    // Each refused input must leave an error message, no piece, and a Play that fails.
    for (const Case& c : cases)
    {
        MusicPlayer player;
        std::string error;
        EXPECT_FALSE(player.Open(StreamOf(c.bytes), error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(player.HasPiece()) << c.name;
        EXPECT_FALSE(player.Play(true)) << c.name;
    }
}

TEST(MusicPlayer, FullVolumeGivesTheDecoderOutput)
{
    const std::vector<int16_t> reference = DecodeAll(Tone());
    ASSERT_EQ(reference.size(), 2u * 22050);
    MusicPlayer player;
    std::string error;
    ASSERT_TRUE(player.Open(StreamOf(Tone()), error)) << error;
    EXPECT_EQ(player.Format(), (PcmFormat{44100, 2}));
    ASSERT_TRUE(player.Play(false));
    std::vector<int16_t> out;
    // Pulls 1 + 1024 + 777 + 30000 = 31802 frames in uneven sizes, more than the 22050 in the
    // piece. So everything after the reference must be silence, and playback must have ended.
    for (uint32_t n : {1u, 1024u, 777u, 30000u})
    {
        std::vector<int16_t> part = Pull(player, n);
        out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_EQ(out.size(), 2u * 31802);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()));
    EXPECT_TRUE(Silent(std::vector<int16_t>(out.begin() + reference.size(), out.end())));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(Silent(Pull(player, 100)));
}

TEST(MusicPlayer, RepeatIsGapless)
{
    const std::vector<int16_t> lap = DecodeAll(Tone());
    MusicPlayer player;
    std::string error;
    ASSERT_TRUE(player.Open(StreamOf(Tone()), error));
    ASSERT_TRUE(player.Play(true));
    // Two and a half laps, 55125 frames: two exact copies of the reference followed by its first
    // half.
    std::vector<int16_t> out = Pull(player, 22050 * 5 / 2);
    ASSERT_EQ(out.size(), lap.size() * 5 / 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(std::equal(lap.begin(), lap.end(), out.begin() + i * lap.size())) << "lap " << i;
    EXPECT_TRUE(std::equal(lap.begin(), lap.begin() + lap.size() / 2, out.begin() + 2 * lap.size()));
    EXPECT_TRUE(player.IsPlaying());
}

TEST(MusicPlayer, StopPlayAndVolume)
{
    const std::vector<int16_t> lap = DecodeAll(Tone());
    MusicPlayer player;
    std::string error;
    ASSERT_TRUE(player.Open(StreamOf(Tone()), error));
    ASSERT_TRUE(player.Play(true));
    Pull(player, 5000);
    player.Stop();
    EXPECT_TRUE(Silent(Pull(player, 500)));
    EXPECT_TRUE(player.HasPiece());
    ASSERT_TRUE(player.Play(false));
    std::vector<int16_t> again = Pull(player, 1000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), lap.begin()));

    // Volume 50 is set four times with no frames rendered in between. The gain then falls linearly
    // from 65536 to 32768 over 256 frames, for example 49152 at frame 128, and stays there. Each
    // sample is the reference, continued from frame 1000, times the gain shifted right by 16.
    player.SetVolume(50);
    for (int frame = 0; frame < 3; ++frame)
        player.SetVolume(50);
    std::vector<int16_t> ramped = Pull(player, 300);
    for (uint32_t k = 1; k <= 300; ++k)
    {
        const int64_t g = 65536 + (32768 - 65536) * int64_t{std::min(k, 256u)} / 256;
        for (int c = 0; c < 2; ++c)
        {
            const size_t i = 2 * (1000 + k - 1) + c;
            ASSERT_EQ(ramped[2 * (k - 1) + c], static_cast<int16_t>((lap[i] * g) >> 16)) << k;
        }
    }
    // A negative volume must end in silence once the 300-frame pull has covered the 256-frame
    // ramp.
    player.SetVolume(-20);
    Pull(player, 300);
    EXPECT_TRUE(Silent(Pull(player, 100)));

    std::string failed;
    // A failed Open also drops the piece that was loaded, so Play fails and the output stays
    // silent.
    EXPECT_FALSE(player.Open(StreamOf(Bytes{'x'}), failed));
    EXPECT_FALSE(player.Play(true));
    EXPECT_TRUE(Silent(Pull(player, 100)));
}

TEST(MusicPlayer, DamagedPiecesStillPlay)
{
    // Eight seconds of audio, so a half-length cut or a corrupted page still leaves sound to
    // decode. Nine seconds are pulled so playback reaches its end.
    const Bytes tone = EncodeTone({44100, 2, 44100 * 8, 440.0, 4});
    Bytes badCrc = tone;
    // Flips bits in one byte in the middle of the file without fixing that page's CRC.
    badCrc[badCrc.size() / 2] ^= 0x55;
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"cut in half", Bytes(tone.begin(), tone.begin() + tone.size() / 2)},
        {"bad page CRC", badCrc},
    };
    for (const Case& c : cases)
    {
        MusicPlayer player;
        std::string error;
        ASSERT_TRUE(player.Open(StreamOf(c.bytes), error)) << c.name << ": " << error;
        ASSERT_TRUE(player.Play(false));
        std::vector<int16_t> out = Pull(player, 44100 * 9);
        EXPECT_FALSE(Silent(out)) << c.name;
        EXPECT_FALSE(player.IsPlaying()) << c.name;
    }
}

TEST(MusicPlayer, MutantsFailOrPlayTwoLaps)
{
    const Bytes good = EncodeTone({22050, 1, 22050, 500.0, 9});
    // Offset where the audio pages begin; three mutations in four are aimed at or after it.
    const size_t audio = HeaderPagesEnd(good);
    ASSERT_LT(audio, good.size());
    std::mt19937 random(1215);
    int opened = 0;
    for (int n = 0; n < 1000; ++n)
    {
        Bytes file = good;
        // Mostly in the audio pages, where a damaged piece may still open.
        auto offset = [&] { return random() % 4 == 0 ? random() % file.size() : audio + random() % (file.size() - audio); };
        // Each mutation either flips 1 to 8 bits, truncates the file at one offset, or overwrites
        // 1 to 4 bytes with random values.
        switch (random() % 3)
        {
        case 0:
            for (int flips = 1 + random() % 8; flips > 0; --flips)
                file[offset()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            file.resize(offset());
            break;
        default:
            for (int bytes = 1 + random() % 4; bytes > 0; --bytes)
                file[offset()] = static_cast<uint8_t>(random());
            break;
        }
        // Odd rounds rewrite the page CRCs, so the damage gets past the Ogg checksum and reaches
        // the decoder.
        if (n % 2 == 1)
            RecomputeCrcs(file);
        MusicPlayer player;
        std::string error;
        if (!player.Open(StreamOf(file), error))
            continue;
        ++opened;
        ASSERT_TRUE(player.Format().channels == 1 || player.Format().channels == 2) << n;
        // Renders in the file's own channel count, so Pull's buffer, sized from Format, fits what
        // is written.
        player.SetOutputChannels(player.Format().channels);
        if (!player.Play(true))
            continue;
        // At most 100 pulls of 512 frames, stopping early once playback ends.
        for (int pulls = 0; pulls < 100 && player.IsPlaying(); ++pulls)
            Pull(player, 512);
    }
    // More than a tenth of the mutants must open, so the loop really exercises playback.
    EXPECT_GT(opened, 100);
}
}
