/*
 * Keeps name-to-text pairs in a std::map and answers references to one shared empty string for
 * absent names or places.
 */
#include "Data/VAssetValueList.h"

#include <iterator>

namespace Vantor::Asset
{
namespace
{
const std::string& Empty()
{
    static const std::string empty;
    return empty;
}
}

bool VAssetValueList::Clear()
{
    m_values.clear();
    return false;
}

void VAssetValueList::SetValue(const std::string& name, const std::string& value)
{
    // Overwrites the text of a name already present, so the count grows only for new names.
    m_values[name] = value;
}

const std::string& VAssetValueList::Value(const std::string& name) const
{
    auto found = m_values.find(name);
    return found == m_values.end() ? Empty() : found->second;
}

const std::string& VAssetValueList::KeyAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_values.size())
        return Empty();
    // std::next walks the map one step at a time, so the cost grows with the index.
    return std::next(m_values.begin(), index)->first;
}
}
