/*
 * Loads the sound and music modules through a framework that refuses any renderer. It checks that
 * each module becomes a named service, that the sound module gives the loader's Sound assets their
 * ids, and that both install events reach a frame listener in load order. Unloading must then
 * remove the services and the asset ids and free both modules.
 */
#include "App/Framework.h"
#include "App/VNullMusic.h"
#include "App/VNullSound.h"
#include "AudioFixtures.h"
#include "Data/Environment.h"
#include "Data/EventListener.h"
#include "Data/VAsset.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

using QZ::Gamebase::tVFrameEvent;
using Vantor::Asset::AssetSound;

namespace
{
struct HostFramework : QZ::Gamebase::Framework
{
    bool LoadRenderer(const char*) override { return false; }
};

struct FrameEvents : EventListener<tVFrameEvent>
{
    bool ProcessEvent(const tVFrameEvent& event) override
    {
        types.push_back(event.type);
        return false;
    }
    std::vector<int32_t> types;
};

bool Loaded(const char* path)
{
    // The module handle is looked up by file name, which is the text after the last slash or
    // backslash.
    const char* slash = std::max(strrchr(path, '/'), strrchr(path, '\\'));
    return GetModuleHandleA(slash ? slash + 1 : path) != nullptr;
}

TEST(FrameworkLoaders, RegisterTheModulesAndSendTheirEvents)
{
    FixtureFolder folder("audio-framework-fixtures");
    WavSpec spec;
    spec.data = Pcm16({100, 200, 300});
    folder.Write("a.wav", MakeWav(spec));
    const std::string file = folder.Relative("a.wav");
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    Vantor::Asset::VAssetLoader loader;
    // The tagged name keeps this process's entry apart from other test processes logging to the
    // same viewer.
    LoadSoundEntries(loader, {{Tagged("A"), file.c_str()}});
    environment.SetService("AssetLoader", &loader);

    HostFramework framework;
    FrameEvents events;
    framework.EventProducer<tVFrameEvent>::AddListener(&events);
    ASSERT_NE(framework.LoadSound(QZ_BRENMOOR_DLL), nullptr);
    EXPECT_NE(framework.GetSound(), &VNullSound::Instance());
    EXPECT_EQ(environment.GetService("Sound"), static_cast<QZ::IService*>(framework.GetSound()));
    ASSERT_NE(loader.Asset(AssetSound, 0u), nullptr);
    // The single entry gets sound id 1, which Play then uses.
    EXPECT_EQ(*static_cast<uint32_t*>(loader.Asset(AssetSound, 0u)->Get("Sound")), 1u);
    EXPECT_TRUE(framework.GetSound()->Play(1, 0));
    // A large and a negative volume are both passed, and nothing here checks their effect.
    framework.SetInt("FX.Volume", 500);
    framework.SetInt("FX.Volume", -20);

    ASSERT_NE(framework.LoadMusic(QZ_LISVANE_DLL), nullptr);
    EXPECT_NE(framework.GetMusic(), &VNullMusic::Instance());
    EXPECT_EQ(environment.GetService("Music"), static_cast<QZ::IService*>(framework.GetMusic()));
    EXPECT_EQ(events.types, (std::vector<int32_t>{tVFrameEvent::SoundInstalled, tVFrameEvent::MusicInstalled}));

    framework.UnloadPlugins();
    EXPECT_EQ(environment.GetService("Sound"), nullptr);
    EXPECT_EQ(environment.GetService("Music"), nullptr);
    EXPECT_EQ(loader.Asset(AssetSound, 0u), nullptr);
    EXPECT_FALSE(Loaded(QZ_BRENMOOR_DLL));
    EXPECT_FALSE(Loaded(QZ_LISVANE_DLL));
    // The listener and the loader service are removed before they go out of scope.
    framework.EventProducer<tVFrameEvent>::RemoveListener(&events);
    environment.RemoveService("AssetLoader");
}
}
