/*
 * Registers a create function for each of four game states with the clone factory during static
 * initialisation, before the entry runs; each call builds a fresh state named after its type.
 */
#include "States/CGSDone.h"
#include "States/CGSGame.h"
#include "States/CGSMenu.h"
#include "States/CGSOptions.h"

#include "Util/CCloneFactory.h"

namespace
{
template <typename State>
ICloneAble* Create()
{
    auto* state = new State();
    // The name comes from State::Name, not from the key the registrar passes below.
    state->SetClassName(State::Name);
    return state;
}

// Registers a state's create function under its key before the entry runs.
struct StateRegistrar
{
    StateRegistrar(const char* key, CCloneFactory::CreateFunction create)
    {
        CCloneFactory::Instance().Register(key, create, true);
    }
};

const StateRegistrar RegisterCGSDone("GSDone", &Create<CGSDone>);
const StateRegistrar RegisterCGSGame("GSGame", &Create<CGSGame>);
const StateRegistrar RegisterCGSMenu("GSMenu", &Create<CGSMenu>);
const StateRegistrar RegisterCGSOptions("GSOptions", &Create<CGSOptions>);
}
