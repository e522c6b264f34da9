#pragma once
#include <cstdint>
#include <string>
#include <vector>

class VFont;

// The tutor's text and its lines in the box, wrapped once when the text is
// set: drawing the box costs nothing per character.
class TutorBox
{
public:
    static constexpr int32_t Width = 400;

    // Wraps the text for the box in the font; "" empties the box.
    void Set(VFont* font, const std::string& text);
    void Clear();
    bool Empty() const { return m_text.empty(); }
    const std::string& Text() const { return m_text; }
    // At least one line while the text is not empty.
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::string m_text;
    std::vector<std::string> m_lines;
};
