/*
 * Holds pending text as a begin and end pointer into the caller's text for as long as the appended
 * runs lie side by side. It switches to an owned string only when a run does not follow the last.
 * The trims only move those two pointers, so they never copy or allocate.
 */
#include "Data/XMLPendingText.h"

namespace QZ::Strings
{
bool XMLPendingText::IsBlank() const
{
    for (const char* c = m_begin; c != m_end; ++c)
    {
        if (*c != ' ')
            return false;
    }
    return true;
}

void XMLPendingText::Append(const char* text, size_t length)
{
    if (IsEmpty())
    {
        m_begin = text;
        m_end = text + length;
        m_joined = false;
        return;
    }
    // The parser's consecutive runs start where the view ends, so they extend it without copying.
    if (!m_joined && text == m_end)
    {
        m_end += length;
        return;
    }
    // The copy grows in place, so that many runs cost their own bytes only.
    size_t held = static_cast<size_t>(m_end - m_begin);
    if (m_joined)
        m_copy.erase(0, static_cast<size_t>(m_begin - m_copy.data())).resize(held);
    else
        m_copy.assign(m_begin, held);
    m_copy.append(text, length);
    m_begin = m_copy.data();
    m_end = m_begin + m_copy.size();
    m_joined = true;
}

void XMLPendingText::Clear()
{
    m_begin = nullptr;
    m_end = nullptr;
    m_joined = false;
}

void XMLPendingText::TidyForTag()
{
    TrimRight(' ');
    TrimLeft(' ');
    TrimRight('\n');
    TrimRight('\r');
}

void XMLPendingText::TidyForEnd()
{
    while (m_end - m_begin >= 2 && m_end[-2] == '\r' && m_end[-1] == '\n')
        m_end -= 2;
    TrimRight('\n');
    TrimRight('\r');
    TrimRight(' ');
    TrimLeft(' ');
}

void XMLPendingText::TrimLeft(char c)
{
    while (m_begin != m_end && *m_begin == c)
        ++m_begin;
}

void XMLPendingText::TrimRight(char c)
{
    while (m_end != m_begin && m_end[-1] == c)
        --m_end;
}
}
