#pragma once
#include <cstdint>
#include <iterator>
#include <map>

namespace QZ::Database
{
// The column operations shared by both kinds of table, over a map from
// column id to column content. EmptyColumn makes the content of the first
// column of a table that has none.
template <typename Column, typename EmptyColumn>
class ColumnMap
{
public:
    using Map = std::map<int32_t, Column>;

    uint32_t Count() const { return static_cast<uint32_t>(m_columns.size()); }

    int32_t IdAt(uint32_t position) const
    {
        if (position >= m_columns.size())
            return 0;
        return std::next(m_columns.begin(), position)->first;
    }

    bool Has(int32_t id) const { return m_columns.count(id) != 0; }

    bool Move(int32_t oldId, int32_t newId)
    {
        auto found = m_columns.find(oldId);
        if (found == m_columns.end() || Has(newId))
            return false;
        Column content = std::move(found->second);
        m_columns.erase(found);
        m_columns.emplace(newId, std::move(content));
        return true;
    }

    bool Add(int32_t newId, int32_t templateId)
    {
        if (Has(newId))
            return false;
        auto found = m_columns.find(templateId);
        if (found == m_columns.end())
            found = m_columns.begin();
        Column content = found == m_columns.end() ? EmptyColumn()() : found->second;
        m_columns.emplace(newId, std::move(content));
        return true;
    }

    void Remove(int32_t id) { m_columns.erase(id); }

    Column* Find(int32_t id)
    {
        auto found = m_columns.find(id);
        return found == m_columns.end() ? nullptr : &found->second;
    }

    Map& All() { return m_columns; }

private:
    Map m_columns;
};
}
