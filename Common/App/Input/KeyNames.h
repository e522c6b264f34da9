#pragma once
#include <cstdint>
#include <string>

// The fixed name of a key code of the multimedia input service: keyboard and
// mouse from one table ("na" where a code has no key), then the joystick
// axes and buttons and the wheel; "" outside 0 to 292.
std::string KeyNameOf(int32_t keyCode);
