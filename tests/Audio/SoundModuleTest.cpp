/*
 * Tests the sound module end to end. The fixture writes two playable WAV files and several broken
 * or unreachable ones, and a project lists them as twelve tagged sound entries. Initialize must
 * turn only the playable entries into loader assets and log each bad entry once. Playback is
 * checked by pulling mixed stereo frames from the in-memory output and reading their left samples.
 * Further tests cover argument checks, volume clamping and ramps, voice reuse, Release and
 * repeated Initialize, clearing an asset, an entry that already has an asset, and a missing audio
 * device.
 */
#include "AudioFixtures.h"
#include "Brenmoor/SoundModule.h"
#include "MemoryOutput.h"
#include "Util/AppPath.h"
#include "ViewerRecorder.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>

using Vantor::Asset::AssetSound;

namespace
{
// Every sample equals value. For 8 bits, each byte is unsigned around 128 and holds value divided
// by 256, so 10240 becomes 128 + 40 = 168, which reads back as 40 * 256 = 10240.
std::vector<uint8_t> Flat(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames, int16_t value)
{
    WavSpec spec;
    spec.rate = rate;
    spec.channels = channels;
    spec.bits = bits;
    if (bits == 8)
        spec.data.assign(size_t{frames} * channels, static_cast<uint8_t>(128 + value / 256));
    else
        spec.data = Pcm16(std::vector<int16_t>(size_t{frames} * channels, value));
    return MakeWav(spec);
}

// Two good sounds first in name order, then the bad entries.
class SoundModuleTest : public testing::Test
{
protected:
    SoundModuleTest() : folder("audio-sound-fixtures")
    {
        folder.Write("mono.wav", Flat(22050, 1, 16, 2000, 10000));
        folder.Write("stereo8.wav", Flat(11025, 2, 8, 2000, 10240));
        // Ten 16-bit frames make a 64-byte file. Cutting it to 30 bytes ends it inside the 16-byte
        // format body, which spans bytes 20 to 35.
        std::vector<uint8_t> cut = Flat(22050, 1, 16, 10, 1);
        cut.resize(30);
        folder.Write("cut.wav", cut);
        // Format tag 2 with four data bytes, a format the reader refuses.
        WavSpec adpcm;
        adpcm.tag = 2;
        adpcm.data = {1, 2, 3, 4};
        folder.Write("adpcm.wav", MakeWav(adpcm));
        // A good sound just outside the program folder, which stays unread.
        WriteFile(AppPathString("..\\sound-outside.wav"), Flat(22050, 1, 16, 2000, 10000));
    }
    // The outside file is not in the fixture folder, so it is deleted here by its path.
    ~SoundModuleTest() override { DeleteFileA(AppPathString("..\\sound-outside.wav").c_str()); }

    // Entry order fixes loader indices 0 to 11, which the tests address by number, and only A and
    // B load, as handles 1 and 2. Each path is a c_str of a fixture member, so the entries must
    // not outlive the fixture. C to L must each be refused: a missing file, an absolute path, a
    // parent path, a cut file, an unsupported format, no file, a dotted path, a device name, a
    // device prefix and a stream suffix.
    std::vector<SoundProject::Entry> Entries()
    {
        return {
            {Tagged("A.Mono"), mono.c_str()},
            {Tagged("B.Stereo"), stereo.c_str()},
            {Tagged("C.Missing"), missing.c_str()},
            {Tagged("D.Absolute"), absolute.c_str()},
            {Tagged("E.Parent"), parent.c_str()},
            {Tagged("F.Cut"), cut.c_str()},
            {Tagged("G.Adpcm"), adpcm.c_str()},
            {Tagged("H.NoFile"), nullptr},
            {Tagged("I.DotName"), dotted.c_str()},
            {Tagged("J.Device"), "aux.WAV"},
            {Tagged("K.DevicePrefix"), "\\\\.\\CON"},
            {Tagged("L.Stream"), stream.c_str()},
        };
    }

    // Reads the 32-bit handle behind the asset's Sound field. It returns 0 when there is no asset
    // at the index, the same value a cleared asset reports.
    uint32_t Handle(SoundProject& project, uint32_t index)
    {
        auto* asset = project.loader.Asset(AssetSound, index);
        return asset ? *static_cast<uint32_t*>(asset->Get("Sound")) : 0;
    }

    // The left channel of the next frames.
    std::vector<int> Pull(uint32_t frames)
    {
        // Output frames are interleaved stereo, so the left sample of frame i sits at index 2 * i.
        std::vector<int16_t> stereo = output.Pull(frames);
        std::vector<int> left;
        for (uint32_t i = 0; i < frames; ++i)
            left.push_back(stereo[2 * i]);
        return left;
    }

    // Members are built in declaration order: folder must come before the paths that call it, and
    // output must come before sound, which takes it at construction.
    FixtureFolder folder;
    std::string mono = folder.Relative("mono.wav");
    std::string stereo = folder.Relative("stereo8.wav");
    std::string missing = folder.Relative("none.wav");
    std::string absolute = folder.Full("mono.wav");
    std::string parent = "..\\sound-outside.wav";
    std::string dotted = folder.Relative(".\\mono.wav");
    // Names mono.wav with a colon stream suffix, which must be refused even though the file
    // exists.
    std::string stream = folder.Relative("mono.wav:data");
    std::string cut = folder.Relative("cut.wav");
    std::string adpcm = folder.Relative("adpcm.wav");
    MemoryOutput output;
    SoundModule sound{output};
};

TEST_F(SoundModuleTest, LoadsGoodEntriesAndLogsEachBadOneOnce)
{
    ViewerRecorder viewer;
    SoundProject project(Entries());
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    EXPECT_EQ(Handle(project, 0), 1u);
    EXPECT_EQ(Handle(project, 1), 2u);
    // Field names are matched without regard to case, and an unknown field gives null.
    EXPECT_EQ(*static_cast<uint32_t*>(project.loader.Asset(AssetSound, 0u)->Get("sOuNd")), 1u);
    EXPECT_EQ(project.loader.Asset(AssetSound, 0u)->Get("Texture"), nullptr);
    EXPECT_EQ(sound.BaseFrequency(1), 22050);
    EXPECT_EQ(sound.BaseFrequency(2), 11025);
    const std::string bad[] = {Tagged("C.Missing"), Tagged("D.Absolute"), Tagged("E.Parent"),
                               Tagged("F.Cut"), Tagged("G.Adpcm"), Tagged("H.NoFile"),
                               Tagged("I.DotName"), Tagged("J.Device"), Tagged("K.DevicePrefix"),
                               Tagged("L.Stream")};
    const std::vector<std::string> lines = viewer.Messages();
    // Bad entries sit at indices 2 to 11. Each must have no asset and exactly one log line
    // containing "Sound <name> ".
    for (uint32_t i = 2; i < 2 + std::size(bad); ++i)
    {
        EXPECT_EQ(project.loader.Asset(AssetSound, i), nullptr) << bad[i - 2];
        const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("Sound " + bad[i - 2] + " ") != std::string::npos;
        });
        EXPECT_EQ(count, 1) << bad[i - 2];
    }
    EXPECT_FALSE(viewer.ReceivedContaining(Tagged("A.Mono")));
    EXPECT_EQ(output.opens, 1);
    // The output opens once, at 22050 Hz stereo, even though the second sound is 11025 Hz.
    EXPECT_EQ(output.Format(), (PcmFormat{22050, 2}));

    // The 8-bit stereo sound at half the output rate, both channels.
    ASSERT_TRUE(sound.Play(2, 0));
    // At 11025 Hz on a 22050 Hz output, each source frame fills two output frames. The source is
    // constant, so four frames give eight samples of 10240, left and right.
    std::vector<int16_t> frames = output.Pull(4);
    EXPECT_EQ(frames, (std::vector<int16_t>(8, 10240)));
}

TEST_F(SoundModuleTest, RefusesBadArgumentsAndHandles)
{
    SoundProject project(Entries());
    // A null environment fails, and voice counts outside 1 to 64 are refused.
    EXPECT_FALSE(sound.Initialize(nullptr, nullptr, 16));
    for (int voices : {0, -1, 65})
        EXPECT_FALSE(sound.Initialize(&project.environment, nullptr, voices)) << voices;
    // Initialize can be repeated on the same project, and the loop ends at 16 voices for the
    // checks below.
    for (int voices : {1, 64, 16})
        EXPECT_TRUE(sound.Initialize(&project.environment, nullptr, voices)) << voices;
    // Only two sounds load, so 0, 3 and larger values are not handles, and every call refuses
    // them.
    for (uint32_t handle : {0u, 3u, 99u, 0xFFFFFFFFu})
    {
        EXPECT_FALSE(sound.Play(handle, 0)) << handle;
        EXPECT_FALSE(sound.PlayLooped(handle)) << handle;
        EXPECT_FALSE(sound.PlayAtFrequency(handle, 100, 0, 22050, 0)) << handle;
        EXPECT_FALSE(sound.Stop(handle)) << handle;
        EXPECT_EQ(sound.BaseFrequency(handle), 0) << handle;
    }
    // Frequencies must lie in 1 to 192000. The sum below is 3 only when both bounds and a plain
    // Play all succeed.
    for (int frequency : {0, -1, 192001})
        EXPECT_FALSE(sound.PlayAtFrequency(1, 100, 0, frequency, 0)) << frequency;
    EXPECT_EQ(sound.Play(1, 0) + sound.PlayAtFrequency(1, 100, 0, 1, 0) + sound.PlayAtFrequency(1, 100, 0, 192000, 0),
              3);
}

TEST_F(SoundModuleTest, VolumesClampAndRamp)
{
    SoundProject project(Entries());
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    struct Case
    {
        int effects;
        int voice;
        int expected;
    } cases[] = {{150, 150, 10000}, {-5, 100, 0}, {100, -5, 0}, {500, 50, 5000}, {-20, -20, 0}};
    for (const Case& c : cases)
    {
        sound.SetVolume(c.effects, 1);
        // Pulling 300 frames lets any volume ramp from the previous case finish before the next
        // sound starts.
        Pull(300);
        ASSERT_TRUE(sound.PlayAtFrequency(1, c.voice, 0, 22050, 0));
        EXPECT_EQ(Pull(1)[0], c.expected) << c.effects << " / " << c.voice;
        sound.Stop(1);
    }
    sound.SetVolume(100, 1);
    Pull(300);
    ASSERT_TRUE(sound.Play(1, 0));
    // Changing the volume while a sound plays ramps the gain from 65536 to 32768 in 256 steps of
    // 128 per frame. Frame 0 already takes one step, giving 10000 * 65408 >> 16 = 9980; frame 127
    // gives 7500; from frame 255 on the level holds at 5000.
    sound.SetVolume(50, 1);
    std::vector<int> ramp = Pull(257);
    EXPECT_EQ(ramp[0], (10000 * (65536 - 32768 / 256)) >> 16);
    EXPECT_EQ(ramp[127], (10000 * (65536 - 32768 * 128 / 256)) >> 16);
    EXPECT_EQ(ramp[255], 5000);
    EXPECT_EQ(ramp[256], 5000);
}

TEST_F(SoundModuleTest, VoicesLoopsAndStop)
{
    SoundProject project(Entries());
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    // Looping a sound that already loops keeps a single voice, so the level stays 10000 instead of
    // 20000.
    ASSERT_TRUE(sound.PlayLooped(1));
    ASSERT_TRUE(sound.PlayLooped(1));
    EXPECT_EQ(Pull(1)[0], 10000) << "one voice, not two";
    ASSERT_TRUE(sound.Stop(1));
    EXPECT_EQ(Pull(1)[0], 0);

    // The seventeenth Play on 16 voices still succeeds, and the summed copies of 10000 saturate at
    // 32767 instead of wrapping.
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(sound.Play(1, 0)) << i;
    EXPECT_EQ(Pull(1)[0], 32767);
    sound.Stop(1);

    // Only loops busy: a one-shot finds no voice.
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 2));
    ASSERT_TRUE(sound.PlayLooped(1));
    ASSERT_TRUE(sound.PlayLooped(2));
    EXPECT_FALSE(sound.Play(1, 0));
    EXPECT_FALSE(sound.PlayAtFrequency(2, 100, 0, 30000, 0));
    ASSERT_TRUE(sound.Stop(2));
    EXPECT_TRUE(sound.Play(1, 0));
}

TEST_F(SoundModuleTest, ReleaseClearsEntriesAndIsSafeAnyTime)
{
    // Release before any Initialize still reports success.
    EXPECT_TRUE(sound.Release());
    ViewerRecorder viewer;
    {
        SoundProject project(Entries());
        ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
        ASSERT_TRUE(sound.PlayLooped(1));
        // Release while a loop plays closes the output and leaves no sound asset at the checked
        // indices, and a second Release also succeeds.
        EXPECT_TRUE(sound.Release());
        EXPECT_FALSE(output.IsOpen());
        EXPECT_TRUE(sound.Release());
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(project.loader.Asset(AssetSound, i), nullptr) << i;
        EXPECT_FALSE(sound.Play(1, 0));

        ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
        ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
        EXPECT_EQ(Handle(project, 1), 2u);
        // With the module registered as a service, removing the asset loader service leaves no
        // sound asset and no playable handle.
        project.environment.SetService("Sound", &sound);
        project.environment.RemoveService("AssetLoader");
        EXPECT_EQ(project.loader.Asset(AssetSound, 0u), nullptr);
        EXPECT_FALSE(sound.Play(1, 0));
        project.environment.RemoveService("Sound");
        viewer.Clear();
        project.loader.ReleaseAll();
        EXPECT_FALSE(viewer.ReceivedContaining("still allocated"));
    }
}

TEST_F(SoundModuleTest, ClearStopsTheSoundAndZeroesItsHandle)
{
    SoundProject project(Entries());
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    ASSERT_TRUE(sound.PlayLooped(1));
    auto* asset = project.loader.Asset(AssetSound, 0u);
    // Clearing the asset stops its looping voice at once, sets its stored handle to 0 and retires
    // handle 1. Handle 2 keeps working, so handles are not renumbered.
    EXPECT_TRUE(asset->Clear());
    EXPECT_EQ(*static_cast<uint32_t*>(asset->Get("Sound")), 0u);
    EXPECT_EQ(Pull(1)[0], 0);
    EXPECT_FALSE(sound.Play(1, 0));
    EXPECT_EQ(sound.BaseFrequency(1), 0);
    EXPECT_TRUE(sound.Play(2, 0));
    sound.Release();
}

TEST_F(SoundModuleTest, EntryWithAnAssetIsLeftAlone)
{
    struct Foreign : Vantor::Asset::VAsset
    {
        bool Clear() override { return true; }
        void* Get(const char*) override { return nullptr; }
    } foreign;
    ViewerRecorder viewer;
    SoundProject project(Entries());
    // Index 0 already holds an asset before Initialize. That asset is kept, a message naming
    // A.Mono is logged, and handle 1 is never given out, while B still gets handle 2, so handles
    // follow entry position.
    project.loader.SetAsset(AssetSound, 0, &foreign);
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    EXPECT_EQ(project.loader.Asset(AssetSound, 0u), &foreign);
    EXPECT_TRUE(viewer.ReceivedContaining("Sound " + Tagged("A.Mono")));
    EXPECT_FALSE(sound.Play(1, 0));
    EXPECT_TRUE(sound.Play(2, 0));
    sound.Release();
    EXPECT_EQ(project.loader.Asset(AssetSound, 0u), &foreign);
    project.loader.SetAsset(AssetSound, 0, nullptr);
}

TEST_F(SoundModuleTest, WithoutADeviceAllWorksSilently)
{
    ViewerRecorder viewer;
    // Makes the output fail to open. Initialize still succeeds and logs the error code, and play,
    // stop and frequency queries keep working without sound.
    output.failWith = 6;
    SoundProject project(Entries());
    ASSERT_TRUE(sound.Initialize(&project.environment, nullptr, 16));
    EXPECT_TRUE(viewer.ReceivedContaining("VSound::Initialize No audio device (waveOutOpen 6), sound is silent"));
    EXPECT_TRUE(sound.Play(1, 0));
    EXPECT_TRUE(sound.PlayLooped(2));
    EXPECT_TRUE(sound.Stop(2));
    EXPECT_EQ(sound.BaseFrequency(1), 22050);
    sound.Release();
}
}
