/*
 * The options screen: volume rows, window mode, one row per key binding, Back, and Resume when the
 * screen is opened with Submenu 1. Increase and Decrease step a volume by tens. Confirm cycles a
 * volume, toggles the window mode, or starts key capture, which binds the next released key to the
 * selected row. Escape cancels capture or pops the state. Row texts are rebuilt from the
 * application's settings after each change.
 */
#include "States/CGSOptions.h"

#include "GameLog.h"
#include "Quellon2013.h"
#include "States/KeyTests.h"
#include "States/MenuSound.h"

#include "App/VInput.h"
#include "App/VRenderer.h"
#include "Data/EventQueue.h"
#include "Util/FormatString.h"
#include "Util/TextConversions.h"

namespace
{
const char* const KeyRowFormats[] = {"Move Left: %1%", "Move Right: %1%", "Move Up: %1%", "Move Down: %1%",
                                     "Roar: %1%"};
const char* const VolumeKeys[] = {"FX.Volume", "Music.Volume"};
constexpr const char* Capture = "Press wanted key";

int32_t RoundedDown(int32_t volume)
{
    // For example, 47 becomes 40, so every step starts from a multiple of 10.
    return volume - volume % 10;
}

void QueuePop()
{
    EventQueue::Instance().QueueEvent("App.PopState", 0, 0, 0, 0);
}
}

ICloneAble* CGSOptions::Clone() const
{
    auto* clone = new CGSOptions(*this);
    clone->SetClassName(Name);
    return clone;
}

int32_t CGSOptions::VolumeUp(int32_t volume)
{
    const int64_t stepped = static_cast<int64_t>(RoundedDown(volume)) + 10;
    // For example, 47 steps to 50 and 95 steps to 100; 100 stays at 100.
    return stepped > 100 ? 100 : static_cast<int32_t>(stepped);
}

int32_t CGSOptions::VolumeDown(int32_t volume)
{
    const int64_t stepped = static_cast<int64_t>(RoundedDown(volume)) - 10;
    // For example, 47 steps to 30 because it is first rounded down to 40; 5 gives 0.
    return stepped < 0 ? 0 : static_cast<int32_t>(stepped);
}

int32_t CGSOptions::VolumeConfirm(int32_t volume)
{
    const int64_t stepped = static_cast<int64_t>(RoundedDown(volume)) + 10;
    // Confirm wraps around: 95 gives 100 and 100 gives 0, so repeated confirms cycle from 0 to
    // 100.
    return stepped > 100 ? 0 : static_cast<int32_t>(stepped);
}

bool CGSOptions::InGame() const
{
    auto found = Params.find("Submenu");
    // Submenu is parsed in base 10, and only a value of exactly 1 marks the in-game menu.
    return found != Params.end() && StringToUInt(found->second, 10) == 1;
}

int32_t CGSOptions::Volume(uint32_t row) const
{
    Quellon2013* application = Quellon2013::Instance();
    // row indexes VolumeKeys directly, so only the two volume rows may be passed.
    return application ? application->GetInt(VolumeKeys[row]) : 0;
}

std::string CGSOptions::RowText(uint32_t row) const
{
    Quellon2013* application = Quellon2013::Instance();
    switch (row)
    {
    case EffectsRow:
        return (FormatString::Create("FX Volume %1%%%") % Volume(EffectsRow)).Result();
    case MusicRow:
        return (FormatString::Create("Music Volume %1%%%") % Volume(MusicRow)).Result();
    case WindowModeRow:
    {
        VRenderer* renderer = application ? application->GetRenderer() : nullptr;
        const bool fullScreen = renderer && renderer->IsFullScreen();
        return (FormatString::Create("Window Mode: %1%") % (fullScreen ? "Full Screen" : "Windowed")).Result();
    }
    case BackRow:
        return "Back to Main Menu";
    case ResumeRow:
        return "Resume Game";
    default:
    {
        Vantor::VInput* input = application ? application->InputService() : nullptr;
        // Subtracting FirstKeyRow maps the key rows to binding indices from 0, in the order of
        // KeyRowFormats.
        const int32_t key = application ? application->GetKeyBinding(static_cast<int32_t>(row - FirstKeyRow)) : 0;
        const char* name = input ? input->GetVKeyName(static_cast<uint32_t>(key)) : nullptr;
        return (FormatString::Create(KeyRowFormats[row - FirstKeyRow]) % (name ? name : "")).Result();
    }
    }
}

void CGSOptions::Init()
{
    GameLog("State %s init", "GSOptions");
    Capturing = false;
    for (uint32_t row = EffectsRow; row <= BackRow; ++row)
        Menu.Add(RowText(row));
    if (InGame())
    {
        Menu.Add(RowText(ResumeRow));
        // When opened from the game, the cursor starts on Resume.
        Menu.Selected = ResumeRow;
    }
}

void CGSOptions::RebuildTexts()
{
    // Only the key rows are refreshed, and only those already in the menu.
    for (uint32_t row = FirstKeyRow; row <= LastKeyRow && row < Menu.Entries.size(); ++row)
        Menu.Entries[row].Text = RowText(row);
    PlayMenuSound();
}

void CGSOptions::SetVolume(uint32_t row, int32_t volume)
{
    if (Quellon2013* application = Quellon2013::Instance())
        application->SetInt(VolumeKeys[row], volume);
    // The row's text is rebuilt at once so the new value shows.
    Menu.Entries[row].Text = RowText(row);
}

void CGSOptions::UpdateCapture(Vantor::VInput* input)
{
    if (!input)
        return;
    // 0 means no key is pressed. A pressed key is bound only once it is released, and its release
    // flag is set first.
    const int32_t key = input->GetFirstPressedVKey();
    if (key == 0)
        return;
    const auto virtualKey = static_cast<uint32_t>(key);
    if (!input->VKeyReleased(virtualKey))
        return;
    input->VKeySetReleaseFlag(virtualKey);
    if (Quellon2013* application = Quellon2013::Instance())
        application->SetKeyBinding(static_cast<int32_t>(Menu.Selected - FirstKeyRow), key);
    RebuildTexts();
    Capturing = false;
}

void CGSOptions::Update(float seconds)
{
    Quellon2013* application = Quellon2013::Instance();
    Vantor::VInput* input = application ? application->InputService() : nullptr;
    if (FirstPressed(input, {KeyCode(MenuKeys::Escape)}))
    {
        // Escape during capture cancels it, and the row's text is restored from the unchanged
        // binding.
        if (Capturing)
        {
            RebuildTexts();
            Capturing = false;
        }
        else
            QueuePop();
        return;
    }
    if (Capturing)
    {
        UpdateCapture(input);
        return;
    }
    Menu.Update(input, seconds);
    const uint32_t row = Menu.Selected;
    // Increase and Decrease act only on the volume rows; the effects row also plays the menu
    // sound.
    if (FirstPressed(input, MenuKeys::Increase) && row <= MusicRow)
    {
        SetVolume(row, VolumeUp(Volume(row)));
        if (row == EffectsRow)
            PlayMenuSound();
    }
    if (FirstPressed(input, MenuKeys::Decrease) && row <= MusicRow)
    {
        SetVolume(row, VolumeDown(Volume(row)));
        if (row == EffectsRow)
            PlayMenuSound();
    }
    if (!FirstPressed(input, MenuKeys::Confirm))
        return;
    PlayMenuSound();
    switch (row)
    {
    case EffectsRow:
    case MusicRow:
        SetVolume(row, VolumeConfirm(Volume(row)));
        break;
    case WindowModeRow:
        if (VRenderer* renderer = application ? application->GetRenderer() : nullptr)
            renderer->ToggleFullScreen();
        // The text reads the renderer's state after the toggle.
        Menu.Entries[row].Text = RowText(row);
        break;
    case BackRow:
        QueuePop();
        // From the game, Back pops the options screen and then replaces the state below it with
        // the menu.
        if (InGame())
            EventQueue::Instance().QueueEvent("App.ChangeState", "GSMenu", 0, 0, 0, 0);
        break;
    case ResumeRow:
        QueuePop();
        break;
    default:
        // Any other row is a key row: confirm starts capture and shows the prompt in place of the
        // row's text.
        Capturing = true;
        Menu.Entries[row].Text = Capture;
        break;
    }
}

void CGSOptions::Display(VRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->SetBlendMode(4);
    renderer->SetTexture(0, nullptr);
    // 0xC0000000 is black at alpha 0xC0, filled over the whole renderer.
    renderer->FillBox(0, 0, renderer->Width(), renderer->Height(), 0xC0000000, 0, 0, 0, 0.0f);
    Menu.Display(renderer, -1);
}
