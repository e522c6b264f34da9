#pragma once
#include <string>
#include <vector>

// A level's input script: timed steps of held keys.
//
//   # comment
//   <seconds> <keys> [x <count>]
//
// Keys: L, R, U, D held for the step; ! presses the roar key once as the
// step begins; - nothing. "x 4" repeats the line four times.
struct InputStep
{
    double seconds = 0;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool roar = false;
};

// False, with the file and line in error, for a file or line that does not read.
bool LoadInputScript(const std::string& path, std::vector<InputStep>& steps, std::string& error);
