/*
 * Stores a column's field names and its rows of texts, one text per field; AddField extends every
 * existing row and AddRow pads or cuts a new one, so the rows match the field count.
 */
#include "Data/KeyTableColumn.h"

#include <algorithm>

namespace QZ::Database
{
bool KeyTableColumn::AddField(const std::string& name, const std::string& defaultText)
{
    if (!name.empty() && std::find(m_fields.begin(), m_fields.end(), name) != m_fields.end())
        return false;
    m_fields.push_back(name);
    for (Row& row : m_rows)
        row.push_back(defaultText);
    return true;
}

uint32_t KeyTableColumn::AddRow(Row row)
{
    row.resize(m_fields.size());
    m_rows.push_back(std::move(row));
    return static_cast<uint32_t>(m_rows.size() - 1);
}

KeyTableColumn::Row KeyTableColumn::RowAt(uint32_t index) const
{
    if (index >= m_rows.size())
        return Row(m_fields.size());
    return m_rows[index];
}

KeyTableColumn::Row* KeyTableColumn::FindRow(uint32_t index)
{
    return index < m_rows.size() ? &m_rows[index] : nullptr;
}

void KeyTableColumn::RemoveRow(uint32_t index)
{
    // Later rows move down by one, so their indices shrink.
    if (index < m_rows.size())
        m_rows.erase(m_rows.begin() + index);
}
}
