#pragma once
#include "MenuFakes.h"
#include "Quellon2013.h"

#include "Data/EventQueue.h"
#include "Data/IGlobalEventListener.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Records the state requests delivered by the event queue as
// "<event> <text>", in queue order.
class RequestRecorder : public IGlobalEventListener
{
public:
    std::vector<std::string> requests;

    void ProcessEvent(const GlobalEvent& event) override
    {
        for (const char* name : {"App.ChangeState", "App.PushState", "App.PopState", "App.PopAnyState", "App.ShutDown"})
        {
            if (event.id == EventQueue::Instance().GetEventID(name))
                requests.push_back(event.text.empty() ? std::string(name) : std::string(name) + " " + event.text);
        }
    }
};

// The probe's reports of modules outside the program folder, which it marks
// " freed" as it looks for them there only.
inline std::vector<std::string> OutsideReports(const std::vector<std::string>& reports)
{
    std::vector<std::string> plain;
    for (const std::string& report : reports)
        plain.push_back(report.ends_with(" freed") ? report.substr(0, report.size() - 6) : report);
    return plain;
}

// One application object with scripted input and recording sound and
// music in place of the modules. Its own requests are recorded instead of
// carried out. The settings file lives in a scratch folder.
class GameAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<Quellon2013>();
        UseInput(true);
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        settingsPath = std::string(folder) + "GameAppTest-settings.cfg";
        DeleteFileA(settingsPath.c_str());
        app->SetSettingsPath(settingsPath);
        EventQueue::Instance().RemoveListener(app.get());
        EventQueue::Instance().ProcessEvents();
        EventQueue::Instance().AddListener(&recorder);
    }

    void TearDown() override
    {
        EventQueue::Instance().RemoveListener(&recorder);
        EventQueue::Instance().ProcessEvents();
        app.reset();
        DeleteFileA(settingsPath.c_str());
        DeleteFileA((settingsPath + ".tmp").c_str());
    }

    // With or without the scripted input; sound and music stay.
    void UseInput(bool withInput)
    {
        services.input = withInput ? &input : nullptr;
        services.sound = &sound;
        services.music = &music;
        app->SetStandInServices(&services);
    }

    // Taps the keys, runs one update of the state, lets the keys go and
    // delivers the queue; the requests the update made.
    template <typename State>
    std::vector<std::string> Frame(State& state, std::initializer_list<int32_t> keys, float seconds = 1.0f / 60)
    {
        for (int32_t key : keys)
            input.Tap(key);
        state.Update(seconds);
        input.ReleaseTapped();
        recorder.requests.clear();
        EventQueue::Instance().ProcessEvents();
        return recorder.requests;
    }

    std::unique_ptr<Quellon2013> app;
    MenuInput input;
    SoundRecorder sound;
    MusicRecorder music;
    Quellon2013::Services services;
    RequestRecorder recorder;
    std::string settingsPath;
};
