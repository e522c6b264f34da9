/*
 * Turns a command line into items and looks up switches and log channels among them. Split reads
 * the line one character at a time, building the current item. A blank ends the item, and a quote
 * copies everything up to the next quote into it. HasSwitch and LogChannels then scan the finished
 * items.
 */
#include "App/CommandLine.h"

#include "App/SplitString.h"

namespace CommandLine
{
std::vector<std::string> Split(std::string_view line)
{
    line = line.substr(0, MaxLength);
    std::vector<std::string> items;
    std::string current;
    for (size_t i = 0; i < line.size(); ++i)
    {
        char c = line[i];
        if (c == '"')
        {
            // Example: a"b c"d gives "a", then "a" plus "b c" is pushed as "ab c". Scanning goes
            // on after the closing quote, so "d" becomes the second item.
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
            {
                // An unclosed quote takes the rest of the line, blanks included, into the last
                // item.
                current.append(line.substr(i + 1));
                break;
            }
            current.append(line.substr(i + 1, close - i - 1));
            items.push_back(std::move(current));
            current.clear();
            i = close;
        }
        else if (c == ' ')
        {
            // Runs of blanks never produce empty items.
            if (!current.empty())
                items.push_back(std::move(current));
            current.clear();
        }
        else
            current += c;
    }
    if (!current.empty())
        items.push_back(std::move(current));
    return items;
}

bool HasSwitch(const std::vector<std::string>& items, std::string_view name)
{
    for (const std::string& item : items)
        if (!item.empty() && (item[0] == '-' || item[0] == '/') && std::string_view(item).substr(1) == name)
            return true;
    return false;
}

std::vector<std::string> LogChannels(const std::vector<std::string>& items)
{
    std::vector<std::string> channels;
    for (const std::string& item : items)
        if (item.compare(0, 5, "/log:") == 0)
            SplitString(item.substr(5), ',', channels);
    return channels;
}
}
