#pragma once
#include <cstdint>
#include <string>

namespace QZ
{
// One token found by CTokenizer: its kind (one of the kinds below, or the id
// of a symbol or keyword), its text and, for numbers, its value. A copy takes
// the value only for integer and floating-point tokens.
class CToken
{
public:
    enum : int32_t
    {
        Identifier = 1,
        Integer = 2,
        Float = 3,
        String = 4,
        Error = 5,
        LineEnd = 6,
        Comment = 7,
        FirstSymbolId = 8
    };

    CToken() = default;
    CToken(int32_t kind, std::string text);
    CToken(const CToken& other);
    CToken& operator=(const CToken& other);
    virtual ~CToken() = default;

    int32_t Kind() const { return m_kind; }
    const std::string& Text() const { return m_text; }
    // The number of an integer token, else 0.
    int32_t IntValue() const { return m_kind == Integer ? m_int : 0; }
    // The number of a floating-point token, else 0.
    double DoubleValue() const { return m_kind == Float ? m_double : 0; }
    void SetIntValue(int32_t value) { m_int = value; }
    void SetDoubleValue(double value) { m_double = value; }

    // Kind and text decide; the value does not.
    bool operator==(const CToken& other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    int32_t m_kind = 0;
    std::string m_text;
    int32_t m_int = 0;
    double m_double = 0;
};
}
