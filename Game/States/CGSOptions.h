#pragma once
#include "States/GameStateBase.h"
#include "States/TextMenu.h"

#include <string>

// The options: effects and music volume in steps of 10, the five key
// bindings, window mode, and back. With "Submenu=1" (opened from a level)
// a tenth row resumes the game, and "Back to Main Menu" ends the level.
class CGSOptions : public GameStateBase
{
public:
    static constexpr const char* Name = "GSOptions";

    enum Row : uint32_t
    {
        EffectsRow = 0,
        MusicRow = 1,
        FirstKeyRow = 2,
        LastKeyRow = 6,
        WindowModeRow = 7,
        BackRow = 8,
        ResumeRow = 9
    };

    CGSOptions() = default;
    // A copy without screen and manager.
    CGSOptions(const CGSOptions& other) = default;

    ICloneAble* Clone() const override;
    void Init() override;
    void Update(float seconds) override;
    void Display(VRenderer* renderer) override;
    // Rows 2 to 6 from the bindings, then "Menu" plays.
    void RebuildTexts();
    bool InGame() const;

    // The steps of a volume, rounded toward zero to a multiple of 10 first:
    // up and down stop at 100 and 0, confirm wraps from 100 to 0.
    static int32_t VolumeUp(int32_t volume);
    static int32_t VolumeDown(int32_t volume);
    static int32_t VolumeConfirm(int32_t volume);

    TextMenu Menu;
    bool Capturing = false;

private:
    std::string RowText(uint32_t row) const;
    // Stores the stepped volume of row 0 or 1 and rebuilds its text.
    void SetVolume(uint32_t row, int32_t volume);
    int32_t Volume(uint32_t row) const;
    // Binds the first newly pressed virtual key to the selected row.
    void UpdateCapture(Vantor::VInput* input);
};
