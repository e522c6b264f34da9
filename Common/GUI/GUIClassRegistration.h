#pragma once
#include "Util/ICloneAble.h"

// The create functions the GUI class factory holds under "GUI.Component"
// and "Screen"; static registrars enter them before the program entry.
ICloneAble* CreateGUIComponent();
ICloneAble* CreateGUIScreen();
