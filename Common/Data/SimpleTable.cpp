/*
 * Keeps one vector of texts per column id in the m_columns map that ColumnTable supplies, indexed
 * by row number. Edits that add or remove rows touch every column so all lengths stay equal. Load
 * and Save use this stream layout: the tag, the column count, the row count, then for each column
 * its id and that many texts.
 */
#include "Data/SimpleTable.h"

#include "Data/IIOStream.h"
#include "Data/TableReading.h"
#include "Util/FormatString.h"

namespace QZ::Database
{
uint32_t SimpleTable::Count()
{
    Rows* rows = FindColumn(CurrentLanguage());
    return rows ? static_cast<uint32_t>(rows->size()) : 0;
}

void SimpleTable::SetText(uint32_t index, const std::string& text, int32_t column)
{
    Rows* rows = FindColumn(Resolve(column));
    if (!rows)
        return;
    // An index one past the end appends the same text to every column. Any index further out is
    // ignored.
    if (index < rows->size())
        (*rows)[index] = text;
    else if (index == rows->size())
        for (auto& [id, each] : m_columns)
            each.push_back(text);
}

std::string SimpleTable::GetText(uint32_t index, int32_t column)
{
    Rows* rows = FindColumn(Resolve(column));
    if (!rows || index >= rows->size())
        return (FormatString::Create("Invalid Index (%1%)") % index).Result();
    return (*rows)[index];
}

bool SimpleTable::Exists(uint32_t index)
{
    return index < Count() && HasColumn(CurrentLanguage());
}

void SimpleTable::InsertText(uint32_t index, const std::string& text)
{
    Rows* current = FindColumn(CurrentLanguage());
    if (!current || index > current->size())
        return;
    // The other columns get an empty text at the same row, so all columns keep one length.
    for (auto& [id, rows] : m_columns)
        rows.insert(rows.begin() + index, &rows == current ? text : std::string());
}

void SimpleTable::Remove(uint32_t index)
{
    for (auto& [id, rows] : m_columns)
        if (index < rows.size())
            rows.erase(rows.begin() + index);
}

bool SimpleTable::Load(IIOStream& stream)
{
    m_columns.clear();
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
        Rows& rows = m_columns[id];
        // Reserves no more rows than the remaining bytes could hold at 4 bytes per text. This way
        // a large count read from a damaged file is bounded by the data actually left in the
        // stream.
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
        SetCurrentLanguage(FirstColumnId());
    }
    return true;
}

bool SimpleTable::LoadLegacy(IIOStream& stream)
{
    m_columns.clear();
    uint32_t pairs = stream.ReadU32();
    if (stream.IsFailed())
        return false;
    Rows& rows = m_columns[CurrentLanguage()];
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
    auto& all = m_columns;
    stream.WriteU32(FormatTag);
    stream.WriteU32(static_cast<uint32_t>(all.size()));
    // The row count is taken from the first column. It describes every column only while their
    // lengths match.
    stream.WriteU32(all.empty() ? 0 : static_cast<uint32_t>(all.begin()->second.size()));
    for (auto& [id, rows] : all)
    {
        stream.WriteI32(id);
        for (const std::string& text : rows)
            stream.WriteString(text);
    }
}

uint32_t SimpleTable::Type()
{
    return 0;
}
}
