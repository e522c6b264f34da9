/*
 * Reads a route file into RouteStep values, and Joined rebuilds the text that follows a command.
 */
#include "Route.h"

#include <fstream>
#include <sstream>

bool ReadRoute(const std::string& path, std::vector<RouteStep>& steps, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot read the route " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        // Blank and comment-only lines are skipped but still counted, so place names the right
        // line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        RouteStep step;
        if (!(words >> step.command))
            continue;
        for (std::string word; words >> word;)
            step.words.push_back(word);
        // place is the file name without its folder plus the line number, such as
        // "level1.route:7".
        step.place = path.substr(path.find_last_of("\\/") + 1) + ":" + std::to_string(number);
        steps.push_back(std::move(step));
    }
    return true;
}

std::string Joined(const RouteStep& step)
{
    std::string text;
    for (const std::string& word : step.words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}
