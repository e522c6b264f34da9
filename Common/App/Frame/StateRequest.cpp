/*
 * Parses the text forms that ask for a state: a name with an optional parameter list, and a
 * state's address in decimal.
 */
#include "App/Frame/StateRequest.h"

#include "App/SplitString.h"
#include "Data/XMLText.h"

#include <limits>
#include <vector>

using QZ::Strings::TrimChar;

std::string ParseStateRequest(const std::string& text, IGameState::ParamMap& params)
{
    size_t open = text.find('(');
    if (open == std::string::npos)
        return text;
    // With no ')' after the '(' no parameters are read, but the name still ends at the '(':
    // "GSMenu(a=1" answers "GSMenu".
    size_t close = text.find(')', open);
    if (close != std::string::npos)
    {
        std::vector<std::string> items;
        SplitString(text.substr(open + 1, close - open - 1), ',', items);
        for (const std::string& item : items)
        {
            std::string trimmed = TrimChar(item, ' ');
            size_t eq = trimmed.find('=');
            if (eq == std::string::npos)
                continue;
            // Split at the first '=': "a=b=c" sets "a" to "b=c", and a repeated key keeps the last
            // value.
            params[trimmed.substr(0, eq)] = trimmed.substr(eq + 1);
        }
    }
    return text.substr(0, open);
}

bool ParseStateAddress(const std::string& text, uintptr_t& address)
{
    if (text.empty())
        return false;
    uintptr_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        uintptr_t digit = static_cast<uintptr_t>(c - '0');
        // Checked before multiplying, so value*10 + digit never wraps.
        if (value > (std::numeric_limits<uintptr_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    address = value;
    return true;
}
