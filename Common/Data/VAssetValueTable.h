#pragma once
#include "Data/VAsset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor::Asset
{
// A value table asset: texts by index.
class VAssetValueTable : public VAsset
{
public:
    VAssetValueTable() = default;

    bool Clear() override;
    void* Get(const char*) override { return nullptr; }

    // Grows the table to index + 1 entries when needed.
    void SetValue(uint32_t index, const std::string& text);
    // "" out of range.
    const std::string& Value(uint32_t index) const;
    uint32_t Count() const { return static_cast<uint32_t>(m_values.size()); }

private:
    std::vector<std::string> m_values;
};
}
