#pragma once
#include "Data/ColumnTable.h"
#include "Data/KeyTableColumn.h"

#include <map>
#include <string>

namespace QZ::Database
{
struct OneUnnamedField
{
    KeyTableColumn operator()() const
    {
        KeyTableColumn column;
        column.AddField("", "");
        return column;
    }
};

// A table whose texts are stored under key strings; a number is turned into
// its key by writing it in decimal.
class KeyTable : public ColumnTable<KeyTableColumn, OneUnnamedField>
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
    uint32_t Type() override;

    // A new key gets a row in every column, holding the text in the given one.
    void SetTextByKey(const std::string& key, const std::string& text, int32_t column);
    std::string GetTextByKey(const std::string& key, int32_t column);
    bool HasKey(const std::string& key) const;
    std::string KeyAt(uint32_t position) const;
    void RemoveKey(const std::string& key);
    bool RenameKey(const std::string& oldKey, const std::string& newKey);

private:
    static std::string KeyOf(uint32_t index);

    std::map<std::string, uint32_t> m_keys;
};
}
