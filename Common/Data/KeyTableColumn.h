#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace QZ::Database
{
// One column of a key table: named fields and rows with one text per field.
class KeyTableColumn
{
public:
    using Row = std::vector<std::string>;

    // False when a field of that non-empty name exists; otherwise every row
    // gets the default for the new field.
    bool AddField(const std::string& name, const std::string& defaultText);
    uint32_t FieldCount() const { return static_cast<uint32_t>(m_fields.size()); }
    // Pads or cuts the row to the field count; returns its index.
    uint32_t AddRow(Row row);
    // A row beyond the rows reads as field-count empty texts.
    Row RowAt(uint32_t index) const;
    // Null when there is no such row.
    Row* FindRow(uint32_t index);
    void RemoveRow(uint32_t index);
    void Reserve(uint32_t rows) { m_rows.reserve(rows); }

private:
    std::vector<std::string> m_fields;
    std::vector<Row> m_rows;
};
}
