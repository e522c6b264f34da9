#pragma once
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>

// A list of object pointers, each in it at most once, that stays walkable
// while objects are added at either end or removed: during a walk (see
// Walk) a removed entry only becomes a hole, and holes go when the last
// walk ends. Iteration skips holes.
template <typename T>
class ObjectList
{
    using Items = std::list<T*>;

public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;

        iterator() = default;
        iterator(typename Items::const_iterator at, typename Items::const_iterator end) : m_at(at), m_end(end)
        {
            Skip();
        }
        T* operator*() const { return *m_at; }
        iterator& operator++()
        {
            ++m_at;
            Skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return m_at == other.m_at; }
        // The raw position, holes included, for walks that look ahead.
        typename Items::const_iterator Raw() const { return m_at; }

    private:
        void Skip()
        {
            while (m_at != m_end && !*m_at)
                ++m_at;
        }
        typename Items::const_iterator m_at, m_end;
    };

    // Keeps removals as holes while it lives.
    class Walk
    {
    public:
        explicit Walk(ObjectList& list) : m_list(list) { ++m_list.m_walks; }
        ~Walk()
        {
            if (--m_list.m_walks == 0)
                m_list.Compact();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        ObjectList& m_list;
    };

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    iterator begin() const { return iterator(m_items.begin(), m_items.end()); }
    iterator end() const { return iterator(m_items.end(), m_items.end()); }
    // The entry after a raw position, holes skipped.
    iterator After(typename Items::const_iterator raw) const
    {
        return iterator(std::next(raw), m_items.end());
    }
    // The entry at a raw position, or the first after it when it is a hole.
    iterator From(typename Items::const_iterator raw) const { return iterator(raw, m_items.end()); }

    size_t Size() const { return m_index.size(); }
    bool Empty() const { return m_index.empty(); }
    bool Contains(T* object) const { return m_index.count(object) != 0; }

    // False (nothing changes) for null or an object already listed.
    bool PushBack(T* object) { return Insert(m_items.end(), object); }
    bool PushFront(T* object) { return Insert(m_items.begin(), object); }

    bool Remove(T* object)
    {
        auto found = m_index.find(object);
        if (found == m_index.end())
            return false;
        if (m_walks > 0)
        {
            *found->second = nullptr;
            ++m_holes;
        }
        else
            m_items.erase(found->second);
        m_index.erase(found);
        return true;
    }

    // Forgets every entry (holes stay holes during a walk).
    void Clear()
    {
        if (m_walks > 0)
        {
            for (T*& item : m_items)
            {
                if (item)
                {
                    item = nullptr;
                    ++m_holes;
                }
            }
        }
        else
        {
            m_items.clear();
            m_holes = 0;
        }
        m_index.clear();
    }

private:
    bool Insert(typename Items::iterator at, T* object)
    {
        if (!object || m_index.count(object))
            return false;
        m_index.emplace(object, m_items.insert(at, object));
        return true;
    }

    void Compact()
    {
        if (m_holes == 0)
            return;
        m_items.remove(nullptr);
        m_holes = 0;
    }

    Items m_items;
    std::unordered_map<T*, typename Items::iterator> m_index;
    int m_walks = 0;
    size_t m_holes = 0;
};
