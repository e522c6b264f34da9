#pragma once
#include "Util/ICloneAble.h"

#include <map>
#include <string>

class IGameStateManager;
class VRenderer;
namespace GUI
{
struct OutputEvent;
}

// A game state on the state stack. The stack owns its states and drives
// them through these operations only; the defaults do nothing.
class IGameState : public ICloneAble
{
public:
    using ParamMap = std::map<std::string, std::string>;

    // Once after the push, and once after the removal before the deletion.
    virtual void Init() {}
    virtual void Exit() {}
    // Draws the state when its screen is drawn.
    virtual void Display(VRenderer* renderer) = 0;
    // Every frame; the stack decides which states see time.
    virtual void Update(float seconds) { (void)seconds; }
    // Every fixed step, for the current state only.
    virtual void FixedUpdate() {}
    // When another state is pushed above the current state.
    virtual void Pause() {}
    virtual void ResumeWithParams(const ParamMap& params)
    {
        (void)params;
        Resume();
    }
    virtual void Resume() {}
    // True when handled.
    virtual bool ProcessOutputEvent(const GUI::OutputEvent& event)
    {
        (void)event;
        return false;
    }

    // The stack the state is pushed on, set by the push.
    IGameStateManager* Manager = nullptr;
    ParamMap Params;
    // The states below a blocking state get no time unless they are overlays.
    bool Blocking = true;
    // An overlay keeps its time below a blocking state and is never current.
    bool Overlay = false;
};
