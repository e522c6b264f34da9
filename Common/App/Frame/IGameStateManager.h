#pragma once
#include "App/Frame/IGameState.h"
#include "App/Frame/StateStackEvent.h"
#include "Data/EventListener.h"
#include "GUI/ComponentEvent.h"
#include "Util/Delegate.h"

#include <cstdint>
#include <vector>

// The stack of game states, bottom first. It owns its states: a removed
// state is deleted. Operations may run inside one another (a state's Update
// or Init may push or pop): walks go over a copy and skip states that left,
// and removed states are deleted when the outermost walk ends, never inside
// a call into them; until then they are not pushed again.
// It listens to the GUI root's output events for its current state.
class IGameStateManager : public EventListener<GUI::OutputEvent>
{
public:
    using Listener = Delegate<void(const StateStackEvent&)>;

    IGameStateManager();
    ~IGameStateManager() override;
    IGameStateManager(const IGameStateManager&) = delete;
    IGameStateManager& operator=(const IGameStateManager&) = delete;

    // Hands the event to the current state; always handled.
    virtual bool ProcessOutputEvent(const GUI::OutputEvent& event);
    bool ProcessEvent(const GUI::OutputEvent& event) override { return ProcessOutputEvent(event); }

    // A null state, or one already on the stack, is not pushed.
    void PushState(IGameState* state);
    // Removes the current state and pushes the new one; the state below is
    // paused again, not resumed. The state it would remove and push again
    // (the current one, or the top when all are overlays) is kept as it is.
    void ChangeState(IGameState* state);
    // Remove the state named by the parameter "State" (its address in
    // decimal), else PopState the current state and PopAnyState the top;
    // the new current state is resumed with or without the parameters.
    void PopState(const IGameState::ParamMap& params);
    void PopAnyState(const IGameState::ParamMap& params);
    // Removes the current state (the top when all are overlays).
    void PopCurrent();
    void PopAll();

    // The topmost state that is not an overlay, or null.
    IGameState* CurrentState() const;
    IGameState* TopState() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    const std::vector<IGameState*>& States() const { return m_stack; }
    bool Contains(const IGameState* state) const;

    void Update(float seconds);
    void FixedUpdate();

    void AddListener(Listener listener);
    void RemoveListener(Listener listener);
    void NotifyListeners(const StateStackEvent& event);

private:
    enum class Resumption
    {
        WithParams,
        Plain
    };

    // Counts a running walk over the states; deletes the states removed
    // meanwhile when the outermost walk ends.
    class Walk
    {
    public:
        explicit Walk(IGameStateManager& manager) : m_manager(manager) { ++m_manager.m_walks; }
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        IGameStateManager& m_manager;
    };

    // The state named by "State", the fallback when there is no such key,
    // or null for a value that names no state on the stack.
    IGameState* ChosenState(const IGameState::ParamMap& params, IGameState* fallback) const;
    void Remove(IGameState* state, Resumption resumption, const IGameState::ParamMap& params);
    // The current state, or the top when every state is an overlay.
    IGameState* CurrentOrTop() const;
    // On the stack, or removed and waiting for the end of a walk.
    bool IsHeld(const IGameState* state) const;

    int32_t m_initializedId;
    int32_t m_exitedId;
    int32_t m_pushedOnStackId;
    int32_t m_removedFromStackId;
    int32_t m_sendStateParamId;
    std::vector<IGameState*> m_stack;
    std::vector<Listener> m_listeners;
    int32_t m_changeDepth = 0;
    int32_t m_walks = 0;
    std::vector<IGameState*> m_removed;
};
