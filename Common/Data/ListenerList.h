#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// The listeners of a holder that delivers events to them. While a delivery
// runs (between BeginDelivery and the matching EndDelivery), additions and
// removals are recorded as pending; when the outermost delivery ends, the
// pending additions join the list by an ordered merge (Order, by address for
// pointers) and the pending removals are erased. Walks over the list during a
// delivery therefore see it unchanged, also across nested deliveries.
//
// An item is listed at most once: adding an item that is listed or pending
// does nothing, and removing an item that is only pending drops its addition.
template <typename T, typename Order = std::less<T>>
class ListenerList
{
public:
    // False when the item was listed or pending already.
    bool Add(const T& item)
    {
        if (Contains(item) || Contains(m_pendingAdditions, item))
            return false;
        if (m_depth > 0)
            m_pendingAdditions.push_back(item);
        else
            m_items.push_back(item);
        return true;
    }

    void Remove(const T& item)
    {
        if (m_depth == 0)
        {
            std::erase(m_items, item);
            return;
        }
        auto pending = std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), item);
        if (pending != m_pendingAdditions.end())
            m_pendingAdditions.erase(pending);
        else if (Contains(item) && !IsRemovalPending(item))
            m_pendingRemovals.push_back(item);
    }

    // While delivering, every listed item becomes a pending removal; items
    // added during the delivery stay pending and are kept.
    void RemoveAll()
    {
        if (m_depth == 0)
            m_items.clear();
        else
            m_pendingRemovals = m_items;
    }

    // Drops a pending removal, so the listed item stays.
    void KeepListed(const T& item) { std::erase(m_pendingRemovals, item); }

    void BeginDelivery() { ++m_depth; }
    // Applies the pending changes when the outermost delivery ends.
    void EndDelivery()
    {
        if (--m_depth > 0)
            return;
        MergePendingAdditions();
        for (const T& item : m_pendingRemovals)
            std::erase(m_items, item);
        m_pendingRemovals.clear();
    }
    bool IsDelivering() const { return m_depth > 0; }

    bool Contains(const T& item) const { return Contains(m_items, item); }
    bool IsRemovalPending(const T& item) const { return Contains(m_pendingRemovals, item); }

    size_t Size() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    const T& operator[](size_t index) const { return m_items[index]; }
    // The listed items, for holders that change items in place.
    std::vector<T>& Items() { return m_items; }

private:
    static bool Contains(const std::vector<T>& items, const T& item)
    {
        return std::find(items.begin(), items.end(), item) != items.end();
    }

    // Each pending item, in the order added, goes before the first listed
    // item still ahead of the walk that orders after it; the rest go last.
    void MergePendingAdditions()
    {
        size_t position = 0;
        for (const T& item : m_pendingAdditions)
        {
            while (position < m_items.size() && !Order()(item, m_items[position]))
                ++position;
            m_items.insert(m_items.begin() + static_cast<ptrdiff_t>(position), item);
            ++position;
        }
        m_pendingAdditions.clear();
    }

    std::vector<T> m_items;
    std::vector<T> m_pendingAdditions;
    std::vector<T> m_pendingRemovals;
    int m_depth = 0;
};
