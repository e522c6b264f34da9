#pragma once
#include "Data/VAsset.h"

#include <cstdint>
#include <map>
#include <string>

namespace Vantor::Asset
{
// A parameter table asset: texts by name, in byte order of the names.
class VAssetValueList : public VAsset
{
public:
    VAssetValueList() = default;

    bool Clear() override;
    void* Get(const char*) override { return nullptr; }

    void SetValue(const std::string& name, const std::string& value);
    // "" when there is no such name.
    const std::string& Value(const std::string& name) const;
    uint32_t Count() const { return static_cast<uint32_t>(m_values.size()); }
    // The name at that place in name order; "" out of range.
    const std::string& KeyAt(int32_t index) const;

private:
    std::map<std::string, std::string> m_values;
};
}
