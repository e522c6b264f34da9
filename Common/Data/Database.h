#pragma once
#include "Data/Service.h"
#include "Data/Table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IIOStream;

namespace QZ::Database
{
constexpr uint32_t DatabaseMagic = 0x1234;

// The localised texts of the system: named tables with one column per
// language, read from and written to the text database file.
class Database : public QZ::Service::Service
{
public:
    static Database& Instance();

    void Clear();
    // Takes ownership; a table stored under the name before is deleted.
    void AddTable(const std::string& name, Table* table);
    void DeleteTable(Table* table);
    void RenameTable(Table* table, const std::string& newName);
    Table* GetTable(const std::string& name);
    uint32_t TableCount() const;
    Table* TableAt(uint32_t index);
    std::string TableName(uint32_t index) const;
    void GetTableNames(std::vector<std::string>& names) const;

    void SetCurrentLanguage(int32_t index);
    int32_t CurrentLanguage() const { return m_currentLanguage; }

    // False for a bad magic number, an unknown table type or data that ends
    // early; the tables read before stay. Closes the stream.
    bool Load(IIOStream& stream);
    // Writes version 4; leaves the stream open.
    void Save(IIOStream& stream);

private:
    using Tables = std::map<std::string, std::unique_ptr<Table>>;

    Tables::iterator Find(const Table* table);
    bool LoadTables(IIOStream& stream, uint32_t version);

    Tables m_tables;
    int32_t m_currentLanguage = 0;
};
}
