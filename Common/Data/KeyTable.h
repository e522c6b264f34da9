#pragma once
#include "Data/ColumnMap.h"
#include "Data/KeyTableColumn.h"
#include "Data/Table.h"

#include <map>
#include <string>

namespace QZ::Database
{
// A table whose texts are stored under key strings; a number is turned into
// its key by writing it in decimal.
class KeyTable : public Table
{
public:
    static constexpr uint32_t FormatTag = 256;

    uint32_t Count() override;
    void SetText(uint32_t index, const std::string& text, int32_t column) override;
    std::string GetText(uint32_t index, int32_t column) override;
    bool Exists(uint32_t index) override;
    void InsertText(uint32_t index, const std::string& text) override;
    void Remove(uint32_t index) override;
    bool Load(IIOStream& stream) override;
    void Save(IIOStream& stream) override;
    uint32_t ColumnCount() override;
    int32_t ColumnId(uint32_t position) override;
    bool MoveColumn(int32_t oldId, int32_t newId) override;
    bool AddColumn(int32_t newId, int32_t templateId) override;
    void RemoveColumn(int32_t id) override;
    bool HasColumn(int32_t id) override;
    uint32_t Type() override;

    // A new key gets a row in every column, holding the text in the given one.
    void SetTextByKey(const std::string& key, const std::string& text, int32_t column);
    std::string GetTextByKey(const std::string& key, int32_t column);
    bool HasKey(const std::string& key) const;
    std::string KeyAt(uint32_t position) const;
    void RemoveKey(const std::string& key);
    bool RenameKey(const std::string& oldKey, const std::string& newKey);

private:
    struct OneUnnamedField
    {
        KeyTableColumn operator()() const
        {
            KeyTableColumn column;
            column.AddField("", "");
            return column;
        }
    };

    static std::string KeyOf(uint32_t index);

    ColumnMap<KeyTableColumn, OneUnnamedField> m_columns;
    std::map<std::string, uint32_t> m_keys;
};
}
