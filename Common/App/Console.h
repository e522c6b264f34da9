#pragma once
#include "Util/CToken.h"
#include "Util/CTokenizer.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

// A bounded list of output lines and a tokenizer that knows the console's
// command words. The application frame prints into it and draws its lines.
class Console
{
public:
    enum : size_t
    {
        MaxLines = 49,
        MaxLineLength = 2999
    };

    Console();
    virtual ~Console() = default;

    // Tokenizes the line and hands it to ProcessCommand; null does nothing.
    virtual void ProcessLine(const char* text);
    virtual void ProcessCommand(const QZ::CTokenizer::TokenList& tokens, const char* line);

    // Appends one line, cut at MaxLineLength characters; the oldest lines go
    // once more than MaxLines are held.
    void Print(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

    const std::list<std::string>& Lines() const { return m_lines; }
    // The ids of "set", "inc", "dec", "erase", "toggle", "quit", "help",
    // "sound", "play", "stop", "loop" and "info", in this order.
    const std::array<int32_t, 12>& CommandIds() const { return m_commandIds; }

private:
    std::list<std::string> m_lines;
    std::array<int32_t, 12> m_commandIds{};
    QZ::CTokenizer m_tokenizer;
};
