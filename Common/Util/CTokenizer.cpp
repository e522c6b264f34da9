/*
 * Turns text into tokens in one left-to-right pass and keeps the symbol table it matches against,
 * ordered by text. At each position Tokenize tries blanks, string constants, both comment forms,
 * line ends, numbers, identifiers and finally symbols; a character none of them takes becomes a
 * one-character Error token. Identifiers equal to a table entry take that entry's id, so keywords
 * are added like symbols. Adding a known text only counts one more use of it.
 */
#include "Util/CTokenizer.h"

#include "Util/DebugLog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace QZ
{
namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// '_', digits, ASCII letters and the ISO-8859-1 umlauts and sharp s.
bool IsIdentifierChar(char c)
{
    auto byte = static_cast<unsigned char>(c);
    if (c == '_' || IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (byte)
    {
    case 0xE4:
    case 0xF6:
    case 0xFC:
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF:
        return true;
    default:
        return false;
    }
}

// The integer of a run of digits; a value beyond the 32-bit range stops at its
// limit instead of overflowing.
int32_t DigitsToInt(const std::string& digits)
{
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::min<long long>(value, INT_MAX));
}

// Maps n, r and t to their control characters; any other character stands for itself, so an
// escaped quote or backslash yields that character.
char Unescape(char c)
{
    switch (c)
    {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c;
    }
}

// Removal keeps the remaining tokens in their order.
void RemoveKind(CTokenizer::TokenList& tokens, int32_t kind)
{
    std::erase_if(tokens, [kind](const CToken& token) { return token.Kind() == kind; });
}
}

CTokenizer::CTokenizer()
{
    AddDefaultSymbols();
}

int32_t CTokenizer::AddSymbol(const CSymbol& symbol)
{
    if (int32_t id = UseExisting(symbol))
        return id;
    // Scanning for the largest id keeps new ids above any given explicitly: with only the
    // defaults, the first new symbol gets 28.
    int32_t largest = 0;
    for (const CSymbol& known : m_symbols)
        largest = std::max(largest, known.m_id);
    return Insert(largest + 1, symbol);
}

int32_t CTokenizer::AddSymbol(int32_t id, const CSymbol& symbol)
{
    if (int32_t existing = UseExisting(symbol))
        return existing;
    return Insert(id, symbol);
}

void CTokenizer::AddDefaultSymbols()
{
    if (!m_symbols.empty())
        return;
    const char defaults[] = "()[]{}:.+-;,*/|#=<>!";
    int32_t id = CToken::FirstSymbolId;
    for (const char* c = defaults; *c; ++c)
        AddSymbol(id++, CSymbol(std::string(1, *c)));
}

int32_t CTokenizer::UseExisting(const CSymbol& symbol)
{
    auto found = m_symbols.find(symbol);
    if (found == m_symbols.end())
        return 0;
    // Set elements are const, so the node is extracted to raise its use count and put back; its
    // text, the ordering key, is unchanged, so it returns to the same place.
    auto node = m_symbols.extract(found);
    ++node.value().m_useCount;
    int32_t id = node.value().m_id;
    m_symbols.insert(std::move(node));
    return id;
}

// An empty symbol would match everywhere without advancing, so it is refused.
int32_t CTokenizer::Insert(int32_t id, const CSymbol& symbol)
{
    if (symbol.m_text.empty())
        return 0;
    CSymbol added(symbol.m_text, id);
    // A fresh entry starts at one use; both callers have already ruled out a duplicate text, so
    // the insert always adds.
    added.m_useCount = 1;
    m_symbols.insert(added);
    return id;
}

const CTokenizer::CSymbol* CTokenizer::Find(std::string_view text) const
{
    // Exact, case-sensitive lookup; a temporary symbol carries the text as the key.
    auto found = m_symbols.find(CSymbol(std::string(text)));
    return found == m_symbols.end() ? nullptr : &*found;
}

// Symbols are tried in descending order of text, so a longer symbol wins over
// its prefix.
const CTokenizer::CSymbol* CTokenizer::MatchAt(std::string_view text, size_t position) const
{
    std::string_view rest = text.substr(position);
    for (auto it = m_symbols.rbegin(); it != m_symbols.rend(); ++it)
    {
        if (rest.starts_with(it->m_text))
            return &*it;
    }
    return nullptr;
}

CTokenizer::TokenList CTokenizer::Tokenize(std::string_view text) const
{
    TokenList tokens;
    const size_t n = text.size();
    // Each branch leaves p on the last character it consumed, and the loop increment steps past
    // it.
    for (size_t p = 0; p < n; ++p)
    {
        char c = text[p];
        // next is '\0' at the end of the text, which none of the two-character checks match.
        char next = p + 1 < n ? text[p + 1] : '\0';
        if (c == ' ' || c == '\t')
            continue;

        if (c == '"')
        {
            std::string content;
            int32_t kind = CToken::String;
            // Stops at the closing quote, which the loop increment then skips; an unterminated
            // constant runs to the end of the text.
            for (++p; p < n && text[p] != '"'; ++p)
            {
                char s = text[p];
                // A line break ends the constant as an Error token holding the text read so far.
                if (s == '\r' || s == '\n')
                {
                    DebugLog("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!");
                    DebugLog("\"%s\"...", content.c_str());
                    kind = CToken::Error;
                    break;
                }
                if (s == '\\')
                {
                    // A backslash as the last character adds nothing.
                    if (++p < n)
                        content += Unescape(text[p]);
                    continue;
                }
                content += s;
            }
            tokens.emplace_back(kind, std::move(content));
            continue;
        }

        if (c == '/' && next == '/')
        {
            // find_first_of gives npos when no line end follows, and min turns that into the
            // text's end; p = end - 1 leaves the line end itself for the next iteration, where it
            // becomes a LineEnd token.
            size_t end = std::min(text.find_first_of("\r\n", p), n);
            tokens.emplace_back(CToken::Comment, std::string(text.substr(p, end - p)));
            p = end - 1;
            continue;
        }

        if (c == '/' && next == '*')
        {
            size_t close = text.find("*/", p + 2);
            size_t end = close == std::string_view::npos ? n : close;
            tokens.emplace_back(CToken::Comment, std::string(text.substr(p, end - p)) + "*/");
            p = close == std::string_view::npos ? n : close + 1;
            continue;
        }

        if (c == '\r' || c == '\n')
        {
            // A CR LF pair yields one LineEnd token, as does a lone CR or LF.
            if (c == '\r' && next == '\n')
                ++p;
            tokens.emplace_back(CToken::LineEnd, "\n");
            continue;
        }

        if (IsDigit(c))
        {
            size_t end = p;
            bool point = false;
            // Digits and points form one number and any point makes it Float, e.g. "3.5" gives the
            // double 3.5 and "42" the integer 42.
            while (end < n && (IsDigit(text[end]) || text[end] == '.'))
                point |= text[end++] == '.';
            std::string digits(text.substr(p, end - p));
            CToken token(point ? CToken::Float : CToken::Integer, digits);
            if (point)
                token.SetDoubleValue(std::strtod(digits.c_str(), nullptr));
            else
                token.SetIntValue(DigitsToInt(digits));
            tokens.push_back(token);
            p = end - 1;
            continue;
        }

        // Digits are handled above, so an identifier never starts with a digit but may contain
        // digits after its first character.
        if (IsIdentifierChar(c))
        {
            size_t end = p;
            while (end < n && IsIdentifierChar(text[end]))
                ++end;
            std::string_view word = text.substr(p, end - p);
            // A word equal to a table entry, such as a keyword added with AddSymbol, takes that
            // entry's id instead of Identifier.
            const CSymbol* keyword = Find(word);
            tokens.emplace_back(keyword ? keyword->m_id : CToken::Identifier, std::string(word));
            p = end - 1;
            continue;
        }

        // Reached only by characters the branches above did not take, such as a '/' followed by
        // neither '/' nor '*'.
        if (const CSymbol* symbol = MatchAt(text, p))
        {
            tokens.emplace_back(symbol->m_id, symbol->m_text);
            p += symbol->m_text.size() - 1;
            continue;
        }

        tokens.emplace_back(CToken::Error, std::string(1, c));
    }
    return tokens;
}

void CTokenizer::RemoveNewlineTokens(TokenList& tokens) const
{
    RemoveKind(tokens, CToken::LineEnd);
}

void CTokenizer::RemoveCommentTokens(TokenList& tokens) const
{
    RemoveKind(tokens, CToken::Comment);
}

bool CTokenizer::IsSingleToken(std::string_view text, int32_t kind) const
{
    // Comment and line-end tokens count, so "x // note" yields two tokens and gives false.
    TokenList tokens = Tokenize(text);
    return tokens.size() == 1 && tokens.front().Kind() == kind;
}
}
