#pragma once
#include "Util/CToken.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace QZ
{
// Splits a line of text into identifiers, numbers, string constants,
// comments, line ends and symbols. Symbols and keywords come from the
// tokenizer's own table; a token whose text is one carries its id as kind.
// Built with twenty one-character symbols, ids 8 ('(') to 27 ('!'). A
// backslash in a string constant always escapes the next character.
class CTokenizer
{
public:
    class CSymbol
    {
    public:
        explicit CSymbol(std::string text, int32_t id = 0) : m_text(std::move(text)), m_id(id) {}
        virtual ~CSymbol() = default;

        const std::string& Text() const { return m_text; }
        int32_t Id() const { return m_id; }
        int32_t UseCount() const { return m_useCount; }

        // Byte-wise by text, case-sensitive.
        bool operator<(const CSymbol& other) const { return m_text < other.m_text; }

    private:
        friend class CTokenizer;

        std::string m_text;
        int32_t m_id = 0;
        int32_t m_useCount = 0;
    };

    using SymbolSet = std::set<CSymbol>;
    using TokenList = std::vector<CToken>;

    CTokenizer();
    virtual ~CTokenizer() = default;

    // A known text counts one more use and returns its id; a new one gets the
    // largest id so far plus 1. An empty text is refused with 0.
    virtual int32_t AddSymbol(const CSymbol& symbol);
    virtual TokenList Tokenize(std::string_view text) const;
    virtual void RemoveNewlineTokens(TokenList& tokens) const;
    virtual void RemoveCommentTokens(TokenList& tokens) const;
    // Like AddSymbol, but a new text gets the given id.
    virtual int32_t AddSymbol(int32_t id, const CSymbol& symbol);
    // Adds the twenty default symbols to an empty set; else does nothing.
    virtual void AddDefaultSymbols();

    bool IsSingleToken(std::string_view text, int32_t kind) const;
    const SymbolSet& Symbols() const { return m_symbols; }

private:
    // Counts one more use of a known text and returns its id, or 0.
    int32_t UseExisting(const CSymbol& symbol);
    int32_t Insert(int32_t id, const CSymbol& symbol);
    const CSymbol* Find(std::string_view text) const;
    const CSymbol* MatchAt(std::string_view text, size_t position) const;

    SymbolSet m_symbols;
};
}
