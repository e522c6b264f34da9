/*
 * Turns global events into state-stack operations. OnGlobalEvent compares the event id with the
 * stored change, push, pop, pop-any and shut-down ids. A request either carries a ready state
 * object in param1 or a text request. ParseStateRequest splits the text into a class name and
 * extra parameters, and the clone factory creates the class.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/Frame/StateRequest.h"
#include "Util/CCloneFactory.h"
#include "Util/DebugLog.h"

namespace
{
IGameState* StateObject(const GlobalEvent& event)
{
    // param1 is read as a state pointer, and zero means the event carries no state object.
    return reinterpret_cast<IGameState*>(event.param1);
}

// A new state of the class registered under the name, or null.
IGameState* CreateState(const std::string& name)
{
    ICloneAble* object = CCloneFactory::Instance().Create(name);
    auto* state = dynamic_cast<IGameState*>(object);
    // An object of a registered class that is not a state is deleted, so a wrong name leaks
    // nothing.
    if (!state)
        delete object;
    return state;
}
}

void CVFrameApp::OnGlobalEvent(const GlobalEvent& event)
{
    if (event.id == m_changeStateId)
        RequestChange(event);
    else if (event.id == m_pushStateId)
        RequestPush(event);
    else if (event.id == m_popStateId)
        RequestPop(event, false);
    else if (event.id == m_popAnyStateId)
        RequestPop(event, true);
    else if (event.id == m_shutDownId)
        Quit(static_cast<int32_t>(event.param1));
}

void CVFrameApp::RequestChange(const GlobalEvent& event)
{
    if (IGameState* state = StateObject(event))
    {
        // On change the event's params replace the state's own; push merges them instead.
        state->Params = event.params;
        m_stateStack.ChangeState(state);
        return;
    }
    if (event.text.empty())
    {
        DebugLogWarning("VFrameApp: State change without a state");
        return;
    }
    // The event's params are the base, and ParseStateRequest adds those from the text and returns
    // the class name.
    IGameState::ParamMap params = event.params;
    std::string name = ParseStateRequest(event.text, params);
    IGameState* state = CreateState(name);
    if (!state)
    {
        DebugLogWarning("VFrameApp: Trying to change to unregistered state %s", event.text.c_str());
        return;
    }
    state->Params = params;
    m_stateStack.ChangeState(state);
}

void CVFrameApp::RequestPush(const GlobalEvent& event)
{
    if (IGameState* state = StateObject(event))
    {
        // insert keeps keys already present, so the state's own parameters win over the event's.
        state->Params.insert(event.params.begin(), event.params.end());
        m_stateStack.PushState(state);
        return;
    }
    if (event.text.empty())
    {
        DebugLogWarning("VFrameApp: State push without a state");
        return;
    }
    IGameState::ParamMap params = event.params;
    std::string name = ParseStateRequest(event.text, params);
    IGameState* state = CreateState(name);
    if (!state)
    {
        DebugLogWarning("VFrameApp: Trying to push unregistered state %s", name.c_str());
        return;
    }
    state->Params = params;
    m_stateStack.PushState(state);
}

void CVFrameApp::RequestPop(const GlobalEvent& event, bool any)
{
    IGameState::ParamMap params = event.params;
    // The text is parsed only for its parameters; the class name it returns is discarded.
    if (!StateObject(event) && !event.text.empty())
        ParseStateRequest(event.text, params);
    if (any)
        m_stateStack.PopAnyState(params);
    else
        m_stateStack.PopState(params);
}
