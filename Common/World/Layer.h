#pragma once
#include <cstdint>
#include <string>

class LayeredMap;

namespace QZ::Gamebase
{
class ObjectLayer;
class TileLayer;

// One layer of a map, in file order.
class Layer
{
public:
    Layer();
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    virtual int32_t Width() const { return 0; }
    virtual int32_t Height() const { return 0; }
    // Null unless the layer really is of that kind; the stored type does
    // not decide it.
    virtual ObjectLayer* AsObjectLayer() { return nullptr; }
    virtual TileLayer* AsTileLayer() { return nullptr; }

    // Unique in the process; a script's layer value finds its layer by it.
    uint64_t Serial() const { return m_serial; }

    std::string name;
    uint32_t type = 0;
    bool parallax = false;
    LayeredMap* owner = nullptr;

private:
    uint64_t m_serial;
};
}
