/*
 * Tests SoundMixer by rendering stereo frames and reading back the left channel, after checking
 * that both channels match for mono voices. The cases cover resampling with linear interpolation
 * at several playback frequencies, gain rounding and saturation, and independence from pull size.
 * They also cover the 256-frame effects volume ramp, voice stealing when every voice is busy, and
 * rejected frequencies and voice counts.
 */
#include "Brenmoor/SoundMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sets frames from the number of values, one frame per value.
SoundSample Mono(std::vector<int16_t> samples, uint32_t rate = 22050)
{
    SoundSample sample;
    sample.frames = static_cast<uint32_t>(samples.size());
    sample.samples = std::move(samples);
    sample.rate = rate;
    return sample;
}

// The left channel of the next frames; checks that both channels agree.
std::vector<int> PullMono(SoundMixer& mixer, uint32_t frames)
{
    std::vector<int16_t> stereo(2 * frames);
    mixer.Render(stereo.data(), frames);
    std::vector<int> left;
    for (uint32_t i = 0; i < frames; ++i)
    {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
        left.push_back(stereo[2 * i]);
    }
    return left;
}

// Four frames rising by 1000 at 22050 Hz, so each output value plainly shows where the read
// position fell.
const SoundSample Ramp = Mono({0, 1000, 2000, 3000});

struct StepCase
{
    uint32_t frequency;
    bool loop;
    std::vector<int> expected;
};

TEST(SoundMixer, StepsAndInterpolatesAtEachFrequency)
{
    // Each output frame advances the read position by frequency / 22050 frames and interpolates
    // linearly between neighbours. The neighbour after the last frame is 0, or frame 0 when
    // looping. For example, looped 33075 Hz steps by 1.5, so positions 4.5, 6 and 7.5 wrap to 0.5,
    // 2 and 3.5, giving 500, 2000 and 1500.
    const StepCase cases[] = {
        {22050, false, {0, 1000, 2000, 3000, 0, 0}},
        {11025, false, {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 0}},
        {33075, false, {0, 1500, 3000, 0, 0}},
        {33075, true, {0, 1500, 3000, 500, 2000, 1500, 1000, 2500}},
        {44100, false, {0, 2000, 0, 0}},
        {22050, true, {0, 1000, 2000, 3000, 0, 1000}},
    };
    for (const StepCase& c : cases)
    {
        SoundMixer mixer;
        ASSERT_TRUE(mixer.Start(1, Ramp, c.frequency, GainRamp::Unity, c.loop));
        EXPECT_EQ(PullMono(mixer, static_cast<uint32_t>(c.expected.size())), c.expected)
            << c.frequency << " Hz, loop " << c.loop;
        // One-shot voices free themselves at the end of the sample, while looping voices stay
        // active.
        EXPECT_EQ(mixer.ActiveVoices(), c.loop ? 1u : 0u);
    }
}

TEST(SoundMixer, GainsMultiplyAndFloor)
{
    struct GainCase
    {
        uint32_t effects;
        uint32_t voice;
        int16_t in;
        int out;
    };
    // Gains multiply and the product is floored, so negative results round down: 50% of -1001
    // gives -501, not -500. Full-scale input passes unchanged at 100%, and a zero gain at either
    // stage gives silence.
    const GainCase cases[] = {
        {50, 100, 1000, 500}, {50, 100, -1001, -501}, {35, 100, 1000, 349}, {35, 100, -1000, -350},
        {100, 100, -32768, -32768}, {100, 100, 32767, 32767}, {100, 50, 1000, 500}, {0, 100, 1000, 0},
        {100, 0, 1000, 0},
    };
    for (const GainCase& c : cases)
    {
        SoundMixer mixer;
        mixer.SetEffectsGain(GainRamp::FromPercent(c.effects));
        // Renders one full ramp first, so the effects gain has settled before the test voice
        // starts.
        PullMono(mixer, GainRamp::RampFrames);
        SoundSample one = Mono({c.in});
        ASSERT_TRUE(mixer.Start(1, one, 22050, GainRamp::FromPercent(c.voice), false));
        EXPECT_EQ(PullMono(mixer, 1)[0], c.out) << c.effects << "% of " << c.in;
    }
}

TEST(SoundMixer, StereoKeepsChannelsAndSumsSaturate)
{
    SoundSample stereo;
    stereo.channels = 2;
    stereo.frames = 1;
    stereo.rate = 22050;
    stereo.samples = {1000, -1000};
    SoundMixer mixer;
    ASSERT_TRUE(mixer.Start(1, stereo, 22050, GainRamp::Unity, false));
    int16_t out[2];
    mixer.Render(out, 1);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -1000);

    SoundSample loud = Mono({30000, -30000});
    ASSERT_TRUE(mixer.Start(1, loud, 22050, GainRamp::Unity, false));
    ASSERT_TRUE(mixer.Start(2, loud, 22050, GainRamp::Unity, false));
    // Two voices of ±30000 sum to ±60000, which saturates at the int16 limits instead of wrapping.
    EXPECT_EQ(PullMono(mixer, 2), (std::vector<int>{32767, -32768}));
}

TEST(SoundMixer, OnePullEqualsManySmallOnes)
{
    SoundSample tone = Mono({}, 22050);
    for (int i = 0; i < 900; ++i)
        tone.samples.push_back(static_cast<int16_t>((i * 7919) % 20000 - 10000));
    tone.frames = 900;
    auto start = [&](SoundMixer& mixer) {
        mixer.Start(1, tone, 22050, GainRamp::Unity, true);
        mixer.Start(2, tone, 17000, GainRamp::FromPercent(60), false);
        mixer.Start(3, tone, 31234, GainRamp::FromPercent(80), true);
        mixer.SetEffectsGain(GainRamp::FromPercent(40));
    };
    SoundMixer whole;
    start(whole);
    std::vector<int16_t> expected(2000);
    whole.Render(expected.data(), 1000);

    SoundMixer pieces;
    start(pieces);
    std::vector<int16_t> got(2000);
    uint32_t at = 0;
    // 1 + 7 + 480 + 512 = 1000 frames, the same as the single pull, so any state carried between
    // Render calls must give identical output.
    for (uint32_t n : {1u, 7u, 480u, 512u})
    {
        pieces.Render(got.data() + 2 * at, n);
        at += n;
    }
    EXPECT_EQ(got, expected);
}

TEST(SoundMixer, EffectsVolumeRampsOver256Frames)
{
    SoundSample flat = Mono(std::vector<int16_t>(600, 10000));
    SoundMixer mixer;
    ASSERT_TRUE(mixer.Start(1, flat, 22050, GainRamp::Unity, false));
    mixer.SetEffectsGain(GainRamp::FromPercent(50));
    std::vector<int> out = PullMono(mixer, 300);
    for (uint32_t k = 1; k <= 300; ++k)
    {
        // The gain starts at 65536 and falls by 128 per frame to 32768 at frame 256. For example,
        // at frame 128 the output is 10000 × 49152 >> 16 = 7500.
        int64_t g = 65536 + (32768 - 65536) * int64_t{std::min(k, 256u)} / 256;
        ASSERT_EQ(out[k - 1], static_cast<int>(10000 * g >> 16)) << "frame " << k;
    }
}

TEST(SoundMixer, BusyVoicesGiveWayOldestOneShotFirst)
{
    SoundSample longSound = Mono(std::vector<int16_t>(1000, 100));
    // Sixteen voices. The seventeenth one-shot takes the place of the oldest one-shot, sound 1.
    SoundMixer mixer(16);
    for (uint32_t i = 1; i <= 16; ++i)
        ASSERT_TRUE(mixer.Start(i, longSound, 22050, GainRamp::Unity, false));
    ASSERT_TRUE(mixer.Start(17, longSound, 22050, GainRamp::Unity, false));
    EXPECT_EQ(mixer.ActiveVoices(), 16u);
    // Sound 1 was the oldest: stopping it frees nothing now.
    mixer.Stop(1);
    EXPECT_EQ(mixer.ActiveVoices(), 16u);
    // Stopping the newest sound frees a voice, which shows that sound 17 really took one.
    mixer.Stop(17);
    EXPECT_EQ(mixer.ActiveVoices(), 15u);

    SoundMixer loops(16);
    for (uint32_t i = 1; i <= 16; ++i)
        ASSERT_TRUE(loops.Start(i, longSound, 22050, GainRamp::Unity, true));
    // When every voice is looping, none is stolen, so a new one-shot is refused until a loop is
    // stopped.
    EXPECT_FALSE(loops.Start(17, longSound, 22050, GainRamp::Unity, false));
    EXPECT_TRUE(loops.IsLooping(16));
    loops.Stop(16);
    EXPECT_FALSE(loops.IsLooping(16));
    EXPECT_TRUE(loops.Start(17, longSound, 22050, GainRamp::Unity, false));
}

TEST(SoundMixer, RefusesBadFrequenciesAndVoiceCounts)
{
    SoundMixer mixer;
    // 0, 192001 and the largest uint32 are refused, while 192000 itself is accepted below.
    for (uint32_t frequency : {0u, 192001u, 0xFFFFFFFFu})
        EXPECT_FALSE(mixer.Start(1, Ramp, frequency, GainRamp::Unity, false)) << frequency;
    EXPECT_TRUE(mixer.Start(1, Ramp, 192000, GainRamp::Unity, true));
    EXPECT_EQ(PullMono(mixer, 3).size(), 3u);
    // 0 and 65 are refused and 64 is accepted. After the change no voice is active, not even the
    // looping one started above.
    for (uint32_t count : {0u, 65u})
        EXPECT_FALSE(mixer.SetVoiceCount(count)) << count;
    EXPECT_TRUE(mixer.SetVoiceCount(64));
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}
}
