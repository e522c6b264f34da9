/*
 * Construction and copying of tokens; a copy takes the numeric value only for Integer and Float
 * kinds, the other value field staying zero.
 */
#include "Util/CToken.h"

#include <utility>

namespace QZ
{
CToken::CToken(int32_t kind, std::string text) : m_kind(kind), m_text(std::move(text))
{
}

CToken::CToken(const CToken& other) : m_kind(other.m_kind), m_text(other.m_text)
{
    if (m_kind == Integer)
        m_int = other.m_int;
    else if (m_kind == Float)
        m_double = other.m_double;
}

CToken& CToken::operator=(const CToken& other)
{
    if (this != &other)
    {
        m_kind = other.m_kind;
        m_text = other.m_text;
        // Assignment clears the value field that the new kind does not use.
        m_int = m_kind == Integer ? other.m_int : 0;
        m_double = m_kind == Float ? other.m_double : 0;
    }
    return *this;
}
}
