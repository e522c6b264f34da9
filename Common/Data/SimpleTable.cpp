#include "Data/SimpleTable.h"

#include "Data/IIOStream.h"
#include "Data/TableReading.h"
#include "Util/FormatString.h"

namespace QZ::Database
{
uint32_t SimpleTable::Count()
{
    Rows* rows = m_columns.Find(CurrentLanguage());
    return rows ? static_cast<uint32_t>(rows->size()) : 0;
}

void SimpleTable::SetText(uint32_t index, const std::string& text, int32_t column)
{
    Rows* rows = m_columns.Find(Resolve(column));
    if (!rows)
        return;
    if (index < rows->size())
        (*rows)[index] = text;
    else if (index == rows->size())
        for (auto& [id, each] : m_columns.All())
            each.push_back(text);
}

std::string SimpleTable::GetText(uint32_t index, int32_t column)
{
    Rows* rows = m_columns.Find(Resolve(column));
    if (!rows || index >= rows->size())
        return (FormatString::Create("Invalid Index (%1%)") % index).Result();
    return (*rows)[index];
}

bool SimpleTable::Exists(uint32_t index)
{
    return index < Count() && m_columns.Has(CurrentLanguage());
}

void SimpleTable::InsertText(uint32_t index, const std::string& text)
{
    Rows* current = m_columns.Find(CurrentLanguage());
    if (!current || index > current->size())
        return;
    for (auto& [id, rows] : m_columns.All())
        rows.insert(rows.begin() + index, &rows == current ? text : std::string());
}

void SimpleTable::Remove(uint32_t index)
{
    for (auto& [id, rows] : m_columns.All())
        if (index < rows.size())
            rows.erase(rows.begin() + index);
}

bool SimpleTable::Load(IIOStream& stream)
{
    m_columns.All().clear();
    if (stream.ReadU32() != FormatTag)
        return false;
    uint32_t columns = stream.ReadU32();
    uint32_t rowCount = stream.ReadU32();
    if (stream.IsFailed())
        return false;
    for (uint32_t c = 0; c < columns; ++c)
    {
        int32_t id = stream.ReadI32();
        if (stream.IsFailed())
            return false;
        Rows& rows = m_columns.All()[id];
        rows.reserve(rows.size() + ReservableItems(stream, rowCount, 4));
        for (uint32_t r = 0; r < rowCount; ++r)
        {
            std::string text;
            stream.ReadString(text);
            if (stream.IsFailed())
                return false;
            rows.push_back(std::move(text));
        }
        // The first column is the smallest id read so far.
        SetCurrentLanguage(m_columns.IdAt(0));
    }
    return true;
}

bool SimpleTable::LoadLegacy(IIOStream& stream)
{
    m_columns.All().clear();
    uint32_t pairs = stream.ReadU32();
    if (stream.IsFailed())
        return false;
    Rows& rows = m_columns.All()[CurrentLanguage()];
    rows.reserve(ReservableItems(stream, pairs, 8));
    for (uint32_t i = 0; i < pairs; ++i)
    {
        std::string text;
        stream.ReadString(text);
        if (stream.IsFailed())
            return false;
        stream.ReadString();
        if (stream.IsFailed())
            return false;
        rows.push_back(std::move(text));
    }
    return true;
}

void SimpleTable::Save(IIOStream& stream)
{
    auto& all = m_columns.All();
    stream.WriteU32(FormatTag);
    stream.WriteU32(static_cast<uint32_t>(all.size()));
    stream.WriteU32(all.empty() ? 0 : static_cast<uint32_t>(all.begin()->second.size()));
    for (auto& [id, rows] : all)
    {
        stream.WriteI32(id);
        for (const std::string& text : rows)
            stream.WriteString(text);
    }
}

uint32_t SimpleTable::ColumnCount()
{
    return m_columns.Count();
}

int32_t SimpleTable::ColumnId(uint32_t position)
{
    return m_columns.IdAt(position);
}

bool SimpleTable::MoveColumn(int32_t oldId, int32_t newId)
{
    return m_columns.Move(oldId, newId);
}

bool SimpleTable::AddColumn(int32_t newId, int32_t templateId)
{
    return m_columns.Add(newId, templateId);
}

void SimpleTable::RemoveColumn(int32_t id)
{
    m_columns.Remove(id);
}

bool SimpleTable::HasColumn(int32_t id)
{
    return m_columns.Has(id);
}

uint32_t SimpleTable::Type()
{
    return 0;
}
}
