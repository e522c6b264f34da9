/*
 * Parses input scripts line by line into InputStep values and expands "x <count>" repeats.
 * ReadKeys turns the key word into the step's flags.
 */
#include "InputScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// "-" leaves every flag false. Any letter other than L, R, U, D or ! rejects the word, and a
// repeated letter just sets its flag again.
bool ReadKeys(const std::string& keys, InputStep& step)
{
    if (keys == "-")
        return true;
    for (char key : keys)
    {
        switch (key)
        {
        case 'L':
            step.left = true;
            break;
        case 'R':
            step.right = true;
            break;
        case 'U':
            step.up = true;
            break;
        case 'D':
            step.down = true;
            break;
        case '!':
            step.roar = true;
            break;
        default:
            return false;
        }
    }
    return true;
}
}

bool LoadInputScript(const std::string& path, std::vector<InputStep>& steps, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot read the input script " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        // Text from '#' on is dropped; a line with no word left is skipped but still counted.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string seconds, keys, times;
        if (!(words >> seconds))
            continue;
        InputStep step;
        char* end = nullptr;
        // strtod must read the whole seconds word, and the value must lie in 0..600, so "1.5"
        // passes while "1.5s", "inf" and "nan" fail.
        step.seconds = std::strtod(seconds.c_str(), &end);
        long count = 1;
        bool good = *end == '\0' && std::isfinite(step.seconds) && step.seconds >= 0 && step.seconds <= 600 &&
                    (words >> keys) && ReadKeys(keys, step);
        if (good && (words >> times))
        {
            std::string number;
            good = times == "x" && (words >> number);
            if (good)
            {
                count = std::strtol(number.c_str(), &end, 10);
                good = *end == '\0' && count >= 1 && count <= 10000;
            }
        }
        // A word after the count, or a third word other than "x", also fails the line. Steps from
        // earlier lines are already in steps when this returns false.
        if (!good || (words >> times))
        {
            error = path + ":" + std::to_string(number) + ": not \"<seconds> <keys> [x <count>]\"";
            return false;
        }
        // "0.25 LR x 4" appends four identical steps of a quarter second each.
        steps.insert(steps.end(), size_t(count), step);
    }
    return true;
}
