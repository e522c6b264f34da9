/*
 * Keeps named tables, owned through unique pointers in a map sorted by name, plus the current
 * language index, and reads or writes them as one stream. Load checks the magic number, reads the
 * version and, from version 2 on, the language, then LoadTables makes each table through NewTable
 * and fills it. Save always writes the version 4 layout, and positional access by index follows
 * name order.
 */
#include "Data/Database.h"

#include "Data/IIOStream.h"
#include "Data/KeyTable.h"
#include "Data/SimpleTable.h"
#include "Util/DebugLog.h"

#include <iterator>
#include <new>

namespace QZ::Database
{
namespace
{
constexpr uint32_t CurrentVersion = 4;

// Type 0 is a SimpleTable and 1 a KeyTable; any other value gives null, which LoadTables reports
// as an unknown type.
std::unique_ptr<Table> NewTable(uint32_t type)
{
    if (type == 0)
        return std::make_unique<SimpleTable>();
    if (type == 1)
        return std::make_unique<KeyTable>();
    return nullptr;
}
}

Database& Database::Instance()
{
    static Database database;
    return database;
}

void Database::Clear()
{
    m_tables.clear();
}

void Database::AddTable(const std::string& name, Table* table)
{
    m_tables[name].reset(table);
}

Database::Tables::iterator Database::Find(const Table* table)
{
    if (!table)
        return m_tables.end();
    for (auto entry = m_tables.begin(); entry != m_tables.end(); ++entry)
        if (entry->second.get() == table)
            return entry;
    return m_tables.end();
}

void Database::DeleteTable(Table* table)
{
    auto entry = Find(table);
    if (entry != m_tables.end())
        m_tables.erase(entry);
}

void Database::RenameTable(Table* table, const std::string& newName)
{
    auto entry = Find(table);
    if (entry == m_tables.end())
        return;
    // Also true when newName is the table's own name, so renaming a table to itself is denied and
    // logged.
    if (m_tables.count(newName))
    {
        DebugLog("Database::RenameTable denied, target name already used");
        return;
    }
    // A map key cannot change in place, so the table is taken out, its entry erased and a new
    // entry made under the new name.
    std::unique_ptr<Table> moved = std::move(entry->second);
    m_tables.erase(entry);
    m_tables.emplace(newName, std::move(moved));
}

Table* Database::GetTable(const std::string& name)
{
    auto entry = m_tables.find(name);
    return entry == m_tables.end() ? nullptr : entry->second.get();
}

uint32_t Database::TableCount() const
{
    return static_cast<uint32_t>(m_tables.size());
}

Table* Database::TableAt(uint32_t index)
{
    if (index >= m_tables.size())
        return nullptr;
    return std::next(m_tables.begin(), index)->second.get();
}

std::string Database::TableName(uint32_t index) const
{
    if (index >= m_tables.size())
        return {};
    return std::next(m_tables.begin(), index)->first;
}

void Database::GetTableNames(std::vector<std::string>& names) const
{
    for (const auto& [name, table] : m_tables)
        names.push_back(name);
}

void Database::SetCurrentLanguage(int32_t index)
{
    m_currentLanguage = index;
    for (auto& [name, table] : m_tables)
        table->SetCurrentLanguage(index);
}

bool Database::Load(IIOStream& stream)
try
{
    Clear();
    uint32_t magic = stream.ReadU32();
    if (magic != DatabaseMagic)
    {
        stream.Close();
        DebugLog("Database::Load Missing Magic Number (Read %x)", magic);
        return false;
    }
    uint32_t version = stream.ReadU32();
    // Versions 0 and 1 hold no language index; Clear leaves m_currentLanguage alone, so the
    // previous value stays.
    if (version >= 2)
        m_currentLanguage = stream.ReadI32();
    // A version 0 file ends after the version and loads as an empty database; the fail check
    // covers the header reads.
    bool loaded = !stream.IsFailed() && (version == 0 || LoadTables(stream, version));
    stream.Close();
    return loaded;
}
catch (const std::bad_alloc&)
{
    stream.Close();
    DebugLog("Database::Load Out of memory");
    return false;
}

bool Database::LoadTables(IIOStream& stream, uint32_t version)
{
    int32_t count = stream.ReadI32();
    if (stream.IsFailed())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        // Before version 4 every table has type 0, which is why the static_cast to SimpleTable
        // below holds for the legacy reader used before version 3. Versions above 4 are read as
        // version 4.
        uint32_t type = version >= 4 ? stream.ReadU32() : 0;
        std::unique_ptr<Table> table = NewTable(type);
        if (!table)
        {
            DebugLog("Database::Load Unknown table type %u", type);
            return false;
        }
        std::string name = stream.ReadString();
        if (stream.IsFailed())
        {
            DebugLog("Database::Load Data ends before table %d of %d", i + 1, count);
            return false;
        }
        bool read = version < 3 ? static_cast<SimpleTable&>(*table).LoadLegacy(stream) : table->Load(stream);
        Table* stored = table.get();
        // The table is stored before its result is checked; a damaged one is deleted again, and a
        // table stored earlier under the same name was already replaced by it.
        AddTable(name, table.release());
        if (!read)
        {
            DebugLog("Database::Load Table %s is damaged", name.c_str());
            DeleteTable(stored);
            return false;
        }
    }
    return true;
}

void Database::Save(IIOStream& stream)
{
    stream.WriteU32(DatabaseMagic);
    stream.WriteU32(CurrentVersion);
    stream.WriteI32(m_currentLanguage);
    stream.WriteU32(static_cast<uint32_t>(m_tables.size()));
    for (auto& [name, table] : m_tables)
    {
        stream.WriteU32(table->Type());
        stream.WriteString(name);
        table->Save(stream);
    }
}
}
