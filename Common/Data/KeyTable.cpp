/*
 * Keeps texts per column under string keys: m_keys maps each key to one row index that all columns
 * share, and the numbered calls first turn the index into its decimal key. A new key appends a row
 * to every column, and a removed key erases its row from each and shifts the higher indices down,
 * so rows stay dense and aligned across the columns. Load and Save share one layout: a tag, the
 * column and key counts, then per column its id and each key with its text.
 */
#include "Data/KeyTable.h"

#include "Data/IIOStream.h"
#include "Data/TableReading.h"
#include "Util/FormatString.h"

#include <iterator>

namespace QZ::Database
{
std::string KeyTable::KeyOf(uint32_t index)
{
    // Index 42 becomes "42"; keys compare as text, so "10" sorts before "9" for KeyAt.
    return (FormatString::Create("%1%") % index).Result();
}

uint32_t KeyTable::Count()
{
    return static_cast<uint32_t>(m_keys.size());
}

void KeyTable::SetText(uint32_t index, const std::string& text, int32_t column)
{
    SetTextByKey(KeyOf(index), text, column);
}

std::string KeyTable::GetText(uint32_t index, int32_t column)
{
    return GetTextByKey(KeyOf(index), column);
}

bool KeyTable::Exists(uint32_t index)
{
    return HasKey(KeyOf(index));
}

void KeyTable::InsertText(uint32_t index, const std::string& text)
{
    SetText(index, text, 0);
}

void KeyTable::Remove(uint32_t index)
{
    RemoveKey(KeyOf(index));
}

void KeyTable::SetTextByKey(const std::string& key, const std::string& text, int32_t column)
{
    // When the resolved number names no column, nothing is stored, not even the key.
    KeyTableColumn* target = FindColumn(Resolve(column));
    if (!target)
        return;
    auto found = m_keys.find(key);
    if (found == m_keys.end())
    {
        // Every column gets the new row, so that one row index names the
        // key's text in all of them.
        uint32_t row = 0;
        for (auto& [id, column] : m_columns)
            row = column.AddRow(&column == target ? KeyTableColumn::Row{text} : KeyTableColumn::Row{});
        // Each column holds one row per key, so every AddRow returned the same index.
        m_keys[key] = row;
        return;
    }
    // An existing key changes only this column's text.
    if (KeyTableColumn::Row* row = target->FindRow(found->second); row && !row->empty())
        (*row)[0] = text;
}

std::string KeyTable::GetTextByKey(const std::string& key, int32_t column)
{
    KeyTableColumn* source = FindColumn(Resolve(column));
    auto found = m_keys.find(key);
    if (!source || found == m_keys.end())
        return {};
    KeyTableColumn::Row* row = source->FindRow(found->second);
    return row && !row->empty() ? (*row)[0] : std::string();
}

bool KeyTable::HasKey(const std::string& key) const
{
    return m_keys.count(key) != 0;
}

std::string KeyTable::KeyAt(uint32_t position) const
{
    if (position >= m_keys.size())
        return {};
    return std::next(m_keys.begin(), position)->first;
}

void KeyTable::RemoveKey(const std::string& key)
{
    auto found = m_keys.find(key);
    if (found == m_keys.end())
        return;
    uint32_t removed = found->second;
    m_keys.erase(found);
    for (auto& [id, column] : m_columns)
        column.RemoveRow(removed);
    // Keys of later rows follow their rows down: with a at 0, b at 1 and c at 2, removing b leaves
    // c at 1.
    for (auto& [name, row] : m_keys)
        if (row > removed)
            --row;
}

bool KeyTable::RenameKey(const std::string& oldKey, const std::string& newKey)
{
    auto found = m_keys.find(oldKey);
    // Renaming a key to itself fails, because the new key then exists.
    if (found == m_keys.end() || HasKey(newKey))
        return false;
    uint32_t row = found->second;
    m_keys.erase(found);
    m_keys[newKey] = row;
    return true;
}

bool KeyTable::Load(IIOStream& stream)
{
    // Emptied before reading, so a failed load keeps what was read until then.
    m_columns.clear();
    m_keys.clear();
    if (stream.ReadU32() != FormatTag)
        return false;
    uint32_t columns = stream.ReadU32();
    uint32_t keys = stream.ReadU32();
    if (stream.IsFailed())
        return false;
    for (uint32_t c = 0; c < columns; ++c)
    {
        int32_t id = stream.ReadI32();
        if (stream.IsFailed())
            return false;
        KeyTableColumn& column = m_columns[id];
        if (column.FieldCount() == 0)
            column.AddField("", "");
        column.Reserve(ReservableItems(stream, keys, 8));
        for (uint32_t k = 0; k < keys; ++k)
        {
            std::string key = stream.ReadString();
            if (stream.IsFailed())
                return false;
            std::string text = stream.ReadString();
            if (stream.IsFailed())
                return false;
            // The key keeps the row from the latest column, which matches the other columns
            // because Save writes the same key order for each of them.
            m_keys[key] = column.AddRow({std::move(text)});
        }
        // The first column is the smallest id read so far.
        SetCurrentLanguage(FirstColumnId());
    }
    return true;
}

void KeyTable::Save(IIOStream& stream)
{
    stream.WriteU32(FormatTag);
    stream.WriteU32(ColumnCount());
    stream.WriteU32(static_cast<uint32_t>(m_keys.size()));
    for (auto& [id, column] : m_columns)
    {
        stream.WriteI32(id);
        for (const auto& [key, row] : m_keys)
        {
            stream.WriteString(key);
            // A missing row is written as an empty text, so each column's key list stays complete.
            KeyTableColumn::Row* texts = column.FindRow(row);
            stream.WriteString(texts && !texts->empty() ? (*texts)[0] : std::string());
        }
    }
}

uint32_t KeyTable::Type()
{
    return 1;
}
}
