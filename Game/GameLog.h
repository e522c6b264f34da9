#pragma once

// A line on the log channel "Game" (on with "/log:Game"), through the
// service "Logger"; nothing without it. The lines are stable: tests and the
// playthrough wait for them. Each state's Init logs "State <key> init"
// with its registration key ("GSMenu", "GSOptions", "GSGame", "GSDone").
void GameLog(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
