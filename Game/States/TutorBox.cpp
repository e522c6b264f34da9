/*
 * Stores the tutor text and wraps it once into 400-pixel lines; clearing empties both the text and
 * the lines.
 */
#include "States/TutorBox.h"
#include "States/WrapText.h"

void TutorBox::Set(VFont* font, const std::string& text)
{
    m_text = text;
    m_lines.clear();
    if (m_text.empty())
        return;
    Rect box(Point(0, 0), Point(Width, 0));
    WrapText(font, m_text, box, m_lines, 0);
}

void TutorBox::Clear()
{
    m_text.clear();
    m_lines.clear();
}
