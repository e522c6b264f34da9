#pragma once
#include <string>
#include <vector>

// Appends the items of the text between separators to the list. Consecutive
// separators give empty items, a separator at the end one final empty item,
// an empty text no item.
void SplitString(const std::string& text, char separator, std::vector<std::string>& items);
