#pragma once
#include "App/Frame/IGameState.h"

#include <cstdint>
#include <string>

// A state request text, "GSOptions( Submenu=1 )": answers the name before
// the first '(' and sets the "key=value" pairs between it and the next ')'
// in params, each item trimmed of blanks at its ends (blanks around the
// '=' stay); items without '=' are skipped. A text
// without '(' is the name whole.
std::string ParseStateRequest(const std::string& text, IGameState::ParamMap& params);

// A state's address written in decimal: digits only, no sign, no overflow.
bool ParseStateAddress(const std::string& text, uintptr_t& address);
