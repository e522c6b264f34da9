#pragma once
#include "Data/Table.h"

#include <cstdint>
#include <iterator>
#include <map>

namespace QZ::Database
{
// The column operations shared by both kinds of table, over a map from
// column id to column content. EmptyColumn makes the content of the first
// column of a table that has none.
template <typename Column, typename EmptyColumn>
class ColumnTable : public Table
{
public:
    uint32_t ColumnCount() override { return static_cast<uint32_t>(m_columns.size()); }

    int32_t ColumnId(uint32_t position) override
    {
        if (position >= m_columns.size())
            return 0;
        return std::next(m_columns.begin(), position)->first;
    }

    bool HasColumn(int32_t id) override { return m_columns.count(id) != 0; }

    bool MoveColumn(int32_t oldId, int32_t newId) override
    {
        auto found = m_columns.find(oldId);
        if (found == m_columns.end() || HasColumn(newId))
            return false;
        Column content = std::move(found->second);
        m_columns.erase(found);
        m_columns.emplace(newId, std::move(content));
        return true;
    }

    bool AddColumn(int32_t newId, int32_t templateId) override
    {
        if (HasColumn(newId))
            return false;
        auto found = m_columns.find(templateId);
        if (found == m_columns.end())
            found = m_columns.begin();
        Column content = found == m_columns.end() ? EmptyColumn()() : found->second;
        m_columns.emplace(newId, std::move(content));
        return true;
    }

    void RemoveColumn(int32_t id) override { m_columns.erase(id); }

protected:
    Column* FindColumn(int32_t id)
    {
        auto found = m_columns.find(id);
        return found == m_columns.end() ? nullptr : &found->second;
    }

    // The smallest column id, 0 without columns.
    int32_t FirstColumnId() { return ColumnId(0); }

    std::map<int32_t, Column> m_columns;
};
}
