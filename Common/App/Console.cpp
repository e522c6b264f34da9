/*
 * Registers the console's command words with a tokenizer, keeping the returned ids in the same
 * order as the words. ProcessLine tokenizes a line for ProcessCommand, which the base ignores.
 * Print formats into a bounded buffer and appends the text to a history capped at MaxLines.
 */
#include "App/Console.h"

#include <cstdarg>
#include <cstdio>

Console::Console()
{
    static const char* const words[] = {"set",  "inc",  "dec",  "erase", "toggle", "quit",
                                        "help", "sound", "play", "stop",  "loop",   "info"};
    for (size_t i = 0; i < m_commandIds.size(); ++i)
        m_commandIds[i] = m_tokenizer.AddSymbol(QZ::CTokenizer::CSymbol(words[i]));
}

void Console::ProcessLine(const char* text)
{
    if (!text)
        return;
    ProcessCommand(m_tokenizer.Tokenize(text), text);
}

void Console::ProcessCommand(const QZ::CTokenizer::TokenList&, const char*) {}

void Console::Print(const char* format, ...)
{
    char buffer[MaxLineLength + 1];
    va_list args;
    va_start(args, format);
    // Longer output is cut to MaxLineLength characters, and a formatting error stores an empty
    // line.
    if (vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    va_end(args);
    m_lines.emplace_back(buffer);
    // One line is added per call, so dropping the oldest one keeps the history at MaxLines.
    if (m_lines.size() > MaxLines)
        m_lines.pop_front();
}
