/*
 * Holds texts in a vector indexed from 0, which grows when a write lands past the end.
 */
#include "Data/VAssetValueTable.h"

namespace Vantor::Asset
{
bool VAssetValueTable::Clear()
{
    m_values.clear();
    return false;
}

void VAssetValueTable::SetValue(uint32_t index, const std::string& text)
{
    if (index >= m_values.size())
        m_values.resize(static_cast<size_t>(index) + 1);
    m_values[index] = text;
}

const std::string& VAssetValueTable::Value(uint32_t index) const
{
    static const std::string empty;
    return index < m_values.size() ? m_values[index] : empty;
}
}
