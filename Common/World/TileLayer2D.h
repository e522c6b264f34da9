/*
 * Stores a grid of cells in one array, row by row, at index x + y * width, with optional wrapping
 * on each axis. Only Init and Resize make the array, and both are gated by Fits. Field and
 * SetField go through Wrap, which maps a coordinate into the grid or rejects it. A read outside
 * the grid returns a reference to a scratch cell reset to the default value, so writes through
 * that reference never reach the grid.
 */
#pragma once
#include <cstdint>
#include <memory>

namespace QZ::Gamebase
{
// A grid of cells, row by row. Reads outside the grid give the default
// value; writes outside it are ignored. Grids above MaxCells are refused.
template <typename T>
class TileLayer2D
{
public:
    static constexpr int64_t MaxCells = int64_t(1) << 24;

    TileLayer2D() = default;
    virtual ~TileLayer2D() = default;
    TileLayer2D(const TileLayer2D&) = delete;
    TileLayer2D& operator=(const TileLayer2D&) = delete;

    // False (and an empty grid) for a size below 1 or past MaxCells.
    virtual bool Init(int32_t width, int32_t height)
    {
        m_cells.reset();
        m_width = m_height = 0;
        if (!Fits(width, height))
            return false;
        // Fits caps width * height at 1 << 24, so this size_t product cannot overflow.
        m_cells = std::make_unique<T[]>(size_t(width) * size_t(height));
        m_width = width;
        m_height = height;
        Fill(m_default);
        return true;
    }

    virtual void Fill(T value)
    {
        for (int64_t i = 0, n = CellCount(); i < n; ++i)
            m_cells[size_t(i)] = value;
    }

    virtual void SetField(int64_t x, int64_t y, T value)
    {
        if (Wrap(x, y))
            m_cells[size_t(x + y * m_width)] = value;
    }

    virtual T& Field(int64_t x, int64_t y)
    {
        if (Wrap(x, y))
            return m_cells[size_t(x + y * m_width)];
        m_dummy = m_default;
        return m_dummy;
    }

    // Keeps the overlapping top-left part; nothing for a size below 1,
    // past MaxCells or equal to the current one.
    virtual void Resize(int32_t width, int32_t height)
    {
        if (!Fits(width, height) || (width == m_width && height == m_height))
            return;
        auto cells = std::make_unique<T[]>(size_t(width) * size_t(height));
        // Cells outside the old grid take the default value. For example, growing 2x2 to 3x2
        // copies four cells and fills two with the default.
        for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i)
            cells[size_t(i)] = m_default;
        for (int32_t y = 0; y < height && y < m_height; ++y)
        {
            for (int32_t x = 0; x < width && x < m_width; ++x)
                cells[size_t(x + int64_t(y) * width)] = m_cells[size_t(x + int64_t(y) * m_width)];
        }
        m_cells = std::move(cells);
        m_width = width;
        m_height = height;
    }

    virtual void SetDefault(T value)
    {
        m_default = value;
        m_dummy = value;
    }

    int32_t GridWidth() const { return m_width; }
    int32_t GridHeight() const { return m_height; }
    // This is zero while no array exists, so Fill does nothing and DataSize gives 0 before a
    // successful Init.
    int64_t CellCount() const { return m_cells ? int64_t(m_width) * m_height : 0; }
    uint32_t DataSize() const { return uint32_t(CellCount() * int64_t(sizeof(T))); }
    T* Cells() { return m_cells.get(); }
    const T* Cells() const { return m_cells.get(); }

    bool wrapX = false;
    bool wrapY = false;

    static bool Fits(int64_t width, int64_t height)
    {
        return width >= 1 && height >= 1 && width * height <= MaxCells;
    }

private:
    bool Wrap(int64_t& x, int64_t& y) const
    {
        if (!m_cells || m_width == 0 || m_height == 0)
            return false;
        if (wrapX)
            x = ((x % m_width) + m_width) % m_width;
        if (wrapY)
            y = ((y % m_height) + m_height) % m_height;
        // On an axis without wrapping, a coordinate outside the grid makes the access miss.
        return x >= 0 && x < m_width && y >= 0 && y < m_height;
    }

    T m_default = T();
    T m_dummy = T();
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::unique_ptr<T[]> m_cells;
};
}
