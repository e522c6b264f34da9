/*
 * Runs the state stack: a push or a removal notifies the listeners before and after, calls Init or
 * Exit on the state, pauses or resumes the state below, and queues "App.StateInitialized" or
 * "App.StateExited". Calls into states run inside a Walk, which counts nesting in m_walks. A
 * removed state waits in m_removed and is deleted when that count returns to zero, so a state may
 * pop itself from its own Init, Update or event handler. ChangeState raises m_changeDepth so that
 * its removal resumes nothing.
 */
#include "App/Frame/IGameStateManager.h"

#include "App/Frame/StateRequest.h"
#include "Data/EventQueue.h"
#include "Util/DebugLog.h"

#include <algorithm>

IGameStateManager::IGameStateManager()
{
    EventQueue& queue = EventQueue::Instance();
    m_initializedId = queue.RegisterEvent("App.StateInitialized");
    m_exitedId = queue.RegisterEvent("App.StateExited");
    m_pushedOnStackId = queue.RegisterEvent("App.StatePushedOnStack");
    m_removedFromStackId = queue.RegisterEvent("App.StateRemovedFromStack");
    m_sendStateParamId = queue.RegisterEvent("App.SendStateParam");
}

IGameStateManager::~IGameStateManager()
{
    // When no walk is running, each pop deletes its state before the next pop, and the state below
    // is resumed in between.
    while (!m_stack.empty())
        PopAnyState({});
    EventQueue& queue = EventQueue::Instance();
    for (int32_t id : {m_initializedId, m_exitedId, m_pushedOnStackId, m_removedFromStackId, m_sendStateParamId})
        queue.UnregisterEvent(id);
}

IGameStateManager::Walk::~Walk()
{
    // Only the outermost walk deletes, and the list is swapped out first, so m_removed is empty
    // while the state destructors run.
    if (--m_manager.m_walks > 0)
        return;
    std::vector<IGameState*> removed;
    removed.swap(m_manager.m_removed);
    for (IGameState* state : removed)
        delete state;
}

bool IGameStateManager::ProcessOutputEvent(const GUI::OutputEvent& event)
{
    Walk walk(*this);
    if (IGameState* state = CurrentState())
        state->ProcessOutputEvent(event);
    return true;
}

bool IGameStateManager::Contains(const IGameState* state) const
{
    return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

bool IGameStateManager::IsHeld(const IGameState* state) const
{
    // Counting removed but undeleted states keeps such a pointer from being pushed while a call
    // into it may still be running.
    return Contains(state) || std::find(m_removed.begin(), m_removed.end(), state) != m_removed.end();
}

IGameState* IGameStateManager::CurrentState() const
{
    // With A and B (an overlay), bottom first, this answers A; with only overlays it answers null.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (!(*it)->Overlay)
            return *it;
    return nullptr;
}

IGameState* IGameStateManager::CurrentOrTop() const
{
    IGameState* current = CurrentState();
    return current ? current : TopState();
}

void IGameStateManager::PushState(IGameState* state)
{
    if (!state)
        return;
    if (IsHeld(state))
    {
        DebugLogWarning("GUIGameStateManager::PushState State %p is on the stack already", static_cast<void*>(state));
        return;
    }
    {
        // The listeners and the pause may push the state, or push and remove
        // it: it is deleted only after this check.
        Walk walk(*this);
        NotifyListeners({StateStackEvent::BeforePush, state});
        if (IGameState* current = CurrentState())
            current->Pause();
        if (IsHeld(state))
            return;
    }
    m_stack.push_back(state);
    state->Manager = this;
    {
        // A state that Init removes is deleted after its Init.
        Walk walk(*this);
        state->Init();
    }
    // Init may have removed the state again.
    if (!Contains(state))
        return;
    NotifyListeners({StateStackEvent::AfterPush, state});
    EventQueue::Instance().QueueEvent("App.StateInitialized", state->ClassName(), 0, 0, 0, 0);
}

void IGameStateManager::ChangeState(IGameState* state)
{
    // The state it would remove and push again is kept as it is.
    if (state && state == CurrentOrTop())
        return;
    // A state on the stack is not pushed again, even when the removal has
    // taken it off (and deleted it) meanwhile.
    bool held = state && IsHeld(state);
    // Keeps Remove from resuming the state below; PushState pauses that state instead, and a null
    // or held state leaves it as it is.
    ++m_changeDepth;
    PopCurrent();
    if (held)
        DebugLogWarning("GUIGameStateManager::ChangeState State %p is on the stack already", static_cast<void*>(state));
    else
        PushState(state);
    --m_changeDepth;
}

IGameState* IGameStateManager::ChosenState(const IGameState::ParamMap& params, IGameState* fallback) const
{
    // Example: "State" = "4096" picks the stack state at address 4096; "12ab", or an address not
    // on the stack, gives null, and nothing is removed.
    auto it = params.find("State");
    if (it == params.end())
        return fallback;
    uintptr_t address = 0;
    if (!ParseStateAddress(it->second, address))
        return nullptr;
    for (IGameState* state : m_stack)
        if (reinterpret_cast<uintptr_t>(state) == address)
            return state;
    return nullptr;
}

void IGameStateManager::PopState(const IGameState::ParamMap& params)
{
    if (IGameState* state = ChosenState(params, CurrentOrTop()))
        Remove(state, Resumption::WithParams, params);
}

void IGameStateManager::PopAnyState(const IGameState::ParamMap& params)
{
    if (IGameState* state = ChosenState(params, TopState()))
        Remove(state, Resumption::Plain, params);
}

void IGameStateManager::PopCurrent()
{
    if (IGameState* state = CurrentOrTop())
        Remove(state, Resumption::Plain, {});
}

void IGameStateManager::PopAll()
{
    while (!m_stack.empty())
        PopCurrent();
}

void IGameStateManager::Remove(IGameState* state, Resumption resumption, const IGameState::ParamMap& params)
{
    NotifyListeners({StateStackEvent::BeforeRemoval, state});
    // A listener may have removed it already.
    auto it = std::find(m_stack.begin(), m_stack.end(), state);
    if (it == m_stack.end())
        return;
    m_stack.erase(it);
    {
        // Held until it is deleted, so that its Exit and the listeners
        // cannot push it again.
        Walk walk(*this);
        m_removed.push_back(state);
        state->Exit();
        EventQueue::Instance().QueueEvent("App.StateExited", state->ClassName(), 0, 0, 0, 0);
        NotifyListeners({StateStackEvent::AfterRemoval, state});
        // Deleted after the states removed meanwhile.
        std::erase(m_removed, state);
        m_removed.push_back(state);
    }

    IGameState* current = CurrentState();
    // No state is resumed inside ChangeState, nor when only overlays remain.
    if (!current || m_changeDepth > 0)
        return;
    Walk walk(*this);
    if (resumption == Resumption::WithParams)
        current->ResumeWithParams(params);
    else
        current->Resume();
}

void IGameStateManager::Update(float seconds)
{
    Walk walk(*this);
    // Copied so that Updates may push and pop: states removed meanwhile are skipped through
    // Contains, and states pushed meanwhile wait for the next frame.
    const std::vector<IGameState*> states = m_stack;
    bool blocked = false;
    // Going top down, states get the full time through the first blocking one; below it only
    // overlays keep their time and the rest get 0. With A, B (overlay), C (blocking) and D (not
    // blocking), bottom first: D, C and B get the seconds, and A gets 0.
    for (auto it = states.rbegin(); it != states.rend(); ++it)
    {
        IGameState* state = *it;
        if (!Contains(state))
            continue;
        if (!blocked)
        {
            state->Update(seconds);
            blocked = state->Blocking;
        }
        else
        {
            state->Update(state->Overlay ? seconds : 0.0f);
        }
    }
}

void IGameStateManager::FixedUpdate()
{
    Walk walk(*this);
    if (IGameState* state = CurrentState())
        state->FixedUpdate();
}

void IGameStateManager::AddListener(Listener listener)
{
    // Duplicates are kept and each one is called; RemoveListener drops every copy.
    m_listeners.push_back(listener);
}

void IGameStateManager::RemoveListener(Listener listener)
{
    std::erase(m_listeners, listener);
}

void IGameStateManager::NotifyListeners(const StateStackEvent& event)
{
    // Copied so that listeners may change the list while being notified: one removed meanwhile is
    // skipped, and one added meanwhile is first called on the next event.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners)
    {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener(event);
    }
}
