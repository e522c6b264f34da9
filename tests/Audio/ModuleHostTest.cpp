/*
 * Loads each audio module as a DLL, fetches its service through the exported GetInterface, and
 * drives it the way a host would. The sound test builds WAV fixtures, several of them unusable on
 * purpose, and checks which ones load and that each failure is reported once. It also checks that
 * repeated Initialize and Release calls, and the final unload, leave no asset allocated and the
 * module gone. The music test opens, plays, fades and reopens an Ogg piece in the same way.
 */
#include "App/VMusic.h"
#include "App/VSound.h"
#include "AudioFixtures.h"
#include "AudioRun.h"
#include "Data/VAsset.h"
#include "OggWriter.h"
#include "ViewerRecorder.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

using Vantor::Asset::AssetSound;

namespace
{
// Owns a LoadLibraryA handle and the interface returned by its GetInterface export. GetInterface
// is called twice so the tests can check that it hands back the same object each time; if either
// lookup fails, service stays null.
template <typename Interface>
struct LoadedModule
{
    explicit LoadedModule(const char* path) : module(LoadLibraryA(path))
    {
        if (module == nullptr)
            return;
        auto get = reinterpret_cast<Interface* (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "GetInterface")));
        if (get != nullptr)
        {
            service = get();
            again = get();
        }
    }
    ~LoadedModule() { Free(); }
    // Free may run twice, once from a test and again from the destructor. Clearing module makes
    // the second call do nothing.
    void Free()
    {
        if (module != nullptr)
            FreeLibrary(module);
        module = nullptr;
    }

    HMODULE module;
    Interface* service = nullptr;
    Interface* again = nullptr;
};

std::vector<uint8_t> Wav(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WavSpec spec;
    spec.rate = rate;
    spec.channels = channels;
    spec.bits = bits;
    // One second of audio: rate times channels times bytes per sample, for example 22050 × 1 × 2 =
    // 44100 bytes. 8-bit data is filled with 0xC0 and 16-bit data with 0x10.
    spec.data.assign(size_t{rate} * channels * bits / 8, bits == 8 ? 0xC0 : 0x10);
    return MakeWav(spec);
}

const char* ModuleName(const char* path)
{
    // Takes the later of the last '/' and the last '\\' and returns what follows it, so
    // GetModuleHandleA can be asked for the module by file name alone.
    const char* slash = std::max(strrchr(path, '/'), strrchr(path, '\\'));
    return slash ? slash + 1 : path;
}

TEST(ModuleHost, SoundModuleThroughGetInterface)
{
    FixtureFolder folder("audio-host-fixtures");
    folder.Write("a.wav", Wav(22050, 1, 16));
    folder.Write("b.wav", Wav(11025, 2, 8));
    std::vector<uint8_t> cut = Wav(22050, 1, 16);
    // Cutting the WAV to 30 bytes leaves an incomplete file.
    cut.resize(30);
    folder.Write("cut.wav", cut);
    WavSpec adpcm;
    // A WAV whose format tag is 2 rather than plain PCM, with four data bytes.
    adpcm.tag = 2;
    adpcm.data = {1, 2, 3, 4};
    folder.Write("adpcm.wav", MakeWav(adpcm));
    // Entries 0 and 1 should load. The rest are a missing file, an absolute path, a path that
    // leaves the folder through '..', the cut file and the tag-2 file. They match bad[] in order,
    // and H.NoFile is given no file at all.
    const std::string files[] = {folder.Relative("a.wav"), folder.Relative("b.wav"), folder.Relative("none.wav"),
                                 folder.Full("a.wav"), "..\\" + folder.Relative("a.wav"), folder.Relative("cut.wav"),
                                 folder.Relative("adpcm.wav")};
    const char* bad[] = {"Missing", "Absolute", "Parent", "Cut", "Adpcm", "NoFile"};

    ViewerRecorder viewer;
    {
        LoadedModule<VSound> sound(QZ_BRENMOOR_DLL);
        ASSERT_NE(sound.service, nullptr);
        EXPECT_EQ(sound.service, sound.again);
        SoundProject project({{Tagged("A.Good"), files[0].c_str()}, {Tagged("B.Good"), files[1].c_str()},
                              {Tagged("C.Missing"), files[2].c_str()}, {Tagged("D.Absolute"), files[3].c_str()},
                              {Tagged("E.Parent"), files[4].c_str()}, {Tagged("F.Cut"), files[5].c_str()},
                              {Tagged("G.Adpcm"), files[6].c_str()}, {Tagged("H.NoFile"), nullptr}});
        VSound& service = *sound.service;
        ASSERT_TRUE(service.Initialize(&project.environment, nullptr, 16));
        for (uint32_t i = 0; i < 2; ++i)
        {
            // Assets 0 and 1 are the two good WAVs. Each holds a "Sound" id numbered from 1, and
            // BaseFrequency takes that id below.
            auto* asset = project.loader.Asset(AssetSound, i);
            ASSERT_NE(asset, nullptr) << i;
            EXPECT_EQ(*static_cast<uint32_t*>(asset->Get("Sound")), i + 1);
        }
        EXPECT_EQ(service.BaseFrequency(1), 22050);
        EXPECT_EQ(service.BaseFrequency(2), 11025);
        const std::vector<std::string> lines = viewer.Messages();
        // Each failing asset must be absent and named exactly once in the viewer's messages,
        // matched as "." + tag + " (".
        for (uint32_t i = 2; i < 8; ++i)
        {
            EXPECT_EQ(project.loader.Asset(AssetSound, i), nullptr) << bad[i - 2];
            const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find("." + Tagged(bad[i - 2]) + " (") != std::string::npos;
            });
            EXPECT_EQ(count, 1) << bad[i - 2];
        }
        // The no-device message is expected only when AudioRun reports a run without audio.
        if (AudioRun() == "none")
        {
            EXPECT_TRUE(viewer.ReceivedContaining("VSound::Initialize No audio device (waveOutOpen 6), sound is silent"));
        }
        EXPECT_TRUE(service.SetVolume(80, 1));
        EXPECT_TRUE(service.Play(1, 0));
        EXPECT_TRUE(service.PlayLooped(2));
        EXPECT_TRUE(service.PlayAtFrequency(1, 100, 0, 27000, 0));
        // Ids 0 and 3 name no loaded sound, so both plays fail.
        EXPECT_FALSE(service.Play(0, 0));
        EXPECT_FALSE(service.Play(3, 0));
        Pump(300);
        EXPECT_TRUE(service.Stop(2));

        // A second Initialize on a live service must succeed. With AssetLoader removed, the loader
        // yields no asset; once AssetLoader is set again, a third Initialize lets sound 1 loop
        // again.
        EXPECT_TRUE(service.Initialize(&project.environment, nullptr, 16));
        project.environment.SetService("Sound", &service);
        project.environment.RemoveService("AssetLoader");
        EXPECT_EQ(project.loader.Asset(AssetSound, 0u), nullptr);
        project.environment.SetService("AssetLoader", &project.loader);
        EXPECT_TRUE(service.Initialize(&project.environment, nullptr, 16));
        EXPECT_TRUE(service.PlayLooped(1));
        Pump(50);
        project.environment.RemoveService("Sound");
        // Release is called twice, and the second call must also report success.
        EXPECT_TRUE(service.Release());
        EXPECT_TRUE(service.Release());
        // After Release no sound asset can be fetched, and releasing the loader must log nothing
        // still allocated.
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(project.loader.Asset(AssetSound, i), nullptr) << i;
        viewer.Clear();
        project.loader.ReleaseAll();
        EXPECT_FALSE(viewer.ReceivedContaining("still allocated"));
        // Frees the library before the scope ends and pumps, then checks by file name that the DLL
        // is no longer loaded.
        sound.Free();
        Pump(100);
        EXPECT_EQ(GetModuleHandleA(ModuleName(QZ_BRENMOOR_DLL)), nullptr);
    }
}

TEST(ModuleHost, MusicModuleThroughGetInterface)
{
    FixtureFolder folder("audio-host-music");
    folder.Write("piece.ogg", EncodeTone({22050, 2, 22050, 330.0, 5}));
    ViewerRecorder viewer;
    LoadedModule<VMusic> music(QZ_LISVANE_DLL);
    ASSERT_NE(music.service, nullptr);
    EXPECT_EQ(music.service, music.again);
    VMusic& service = *music.service;
    ASSERT_TRUE(service.Initialize(nullptr, nullptr));
    if (AudioRun() == "none")
    {
        EXPECT_TRUE(viewer.ReceivedContaining("VMusic::Initialize No audio device (waveOutOpen 6), music is silent"));
    }
    // Play fails until a piece has been opened.
    EXPECT_FALSE(service.Play(1));
    ASSERT_TRUE(service.Open(folder.Full("piece.ogg").c_str()));
    EXPECT_TRUE(service.Play(1));
    // Steps the volume from 100 down to 0 in tens, pumping between steps.
    for (int volume = 100; volume >= 0; volume -= 10)
    {
        EXPECT_TRUE(service.SetVolume(volume));
        Pump(20);
    }
    service.Stop();
    // A failed Open drops the piece that was open, so Play fails until the next good Open.
    EXPECT_FALSE(service.Open(folder.Full("none.ogg").c_str()));
    EXPECT_TRUE(viewer.ReceivedContaining("none.ogg: cannot open the file"));
    EXPECT_FALSE(service.Play(1));
    EXPECT_TRUE(service.Open(folder.Full("piece.ogg").c_str()));
    EXPECT_TRUE(service.Play(0));
    Pump(100);
    EXPECT_TRUE(service.Release());
    EXPECT_TRUE(service.Release());
    music.Free();
    Pump(100);
    EXPECT_EQ(GetModuleHandleA(ModuleName(QZ_LISVANE_DLL)), nullptr);
}
}
