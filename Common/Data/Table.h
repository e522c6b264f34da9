#pragma once
#include <cstdint>
#include <string>

class IIOStream;

namespace QZ::Database
{
// A table of localised texts with one column per language, identified by a
// signed column id. Column 0 in a request means the current language.
class Table
{
public:
    Table() = default;
    virtual ~Table() = default;

    virtual uint32_t Count() = 0;
    virtual void SetText(uint32_t index, const std::string& text, int32_t column) = 0;
    virtual std::string GetText(uint32_t index, int32_t column) = 0;
    virtual bool Exists(uint32_t index) = 0;
    virtual void InsertText(uint32_t index, const std::string& text) = 0;
    virtual void Remove(uint32_t index) = 0;
    // False when the payload is not this kind of table or ends early; the
    // rows read before stay.
    virtual bool Load(IIOStream& stream) = 0;
    virtual void Save(IIOStream& stream) = 0;
    virtual uint32_t ColumnCount() = 0;
    virtual int32_t ColumnId(uint32_t position) = 0;
    virtual bool MoveColumn(int32_t oldId, int32_t newId) = 0;
    virtual bool AddColumn(int32_t newId, int32_t templateId) = 0;
    virtual void RemoveColumn(int32_t id) = 0;
    virtual bool HasColumn(int32_t id) = 0;
    // 0 for a simple table, 1 for a key table: the type the database file stores.
    virtual uint32_t Type() = 0;

    void SetCurrentLanguage(int32_t id) { m_currentLanguage = id; }
    int32_t CurrentLanguage() const { return m_currentLanguage; }

protected:
    int32_t Resolve(int32_t column) const { return column == 0 ? m_currentLanguage : column; }

private:
    int32_t m_currentLanguage = 0;
};
}
