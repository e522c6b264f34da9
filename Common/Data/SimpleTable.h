#pragma once
#include "Data/ColumnTable.h"

#include <string>
#include <vector>

namespace QZ::Database
{
using SimpleTableRows = std::vector<std::string>;

struct NoRows
{
    SimpleTableRows operator()() const { return {}; }
};

// A table whose rows are numbered 0, 1, 2 ... in every column; all columns
// hold the same number of rows.
class SimpleTable : public ColumnTable<SimpleTableRows, NoRows>
{
public:
    static constexpr uint32_t FormatTag = 1;

    uint32_t Count() override;
    void SetText(uint32_t index, const std::string& text, int32_t column) override;
    std::string GetText(uint32_t index, int32_t column) override;
    bool Exists(uint32_t index) override;
    void InsertText(uint32_t index, const std::string& text) override;
    void Remove(uint32_t index) override;
    bool Load(IIOStream& stream) override;
    void Save(IIOStream& stream) override;
    uint32_t Type() override;

    // The layout of old database files: n pairs of texts, the second of each
    // pair unused, read into the column of the current language.
    bool LoadLegacy(IIOStream& stream);

private:
    using Rows = SimpleTableRows;
};
}
