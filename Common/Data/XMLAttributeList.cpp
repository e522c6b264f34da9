/*
 * Keeps an element's attributes in one block: the front holds a table of name and value spans, and
 * the rest holds their characters, with span offsets counted from the start of the characters.
 * Adding goes through Reserve, which grows the sizes by doubling and calls Reallocate. Reallocate
 * builds a compacted copy in a fresh list and Adopt moves it in, so the old block is released only
 * once the new one is filled. A value that shrinks is overwritten in place; a longer one is
 * appended, and its old characters stay dead until the next reallocation. Blocks up to InlineBytes
 * stay in the list's own array, and larger ones come from the element pool.
 */
#include "Data/XMLAttributeList.h"

#include "Data/XMLElementPool.h"
#include "Data/XMLText.h"

#include <algorithm>
#include <cstring>

namespace QZ::Strings
{
namespace
{
// Copies a text of one to two words as its first and its last word, which
// overlap in the middle.
template <typename Word>
void CopyEnds(char* to, const char* from, size_t length)
{
    // Both words are read before either is written. For example, length 12 with 8-byte words
    // copies bytes 0 to 7 and then bytes 4 to 11, so bytes 4 to 7 are written twice with the same
    // values.
    Word head, tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

// Most names and values are a few bytes: these are copied by fixed-size
// moves that overlap in the middle, without a library call.
void CopyText(char* to, const char* from, size_t length)
{
    if (length > 16)
    {
        std::memcpy(to, from, length);
    }
    else if (length >= 8)
    {
        CopyEnds<uint64_t>(to, from, length);
    }
    else if (length >= 4)
    {
        CopyEnds<uint32_t>(to, from, length);
    }
    else if (length > 0)
    {
        // Three single-byte moves cover lengths 1 to 3: length 3 copies bytes 0, 1 and 2, length 2
        // copies 0, 1 and 1, and length 1 copies byte 0 three times.
        to[0] = from[0];
        to[length / 2] = from[length / 2];
        to[length - 1] = from[length - 1];
    }
}
}

XMLAttributeList::XMLAttributeList(const XMLAttributeList& other)
{
    CopyFrom(other);
}

XMLAttributeList& XMLAttributeList::operator=(const XMLAttributeList& other)
{
    if (&other != this)
        CopyFrom(other);
    return *this;
}

XMLAttributeList::~XMLAttributeList()
{
    // An inline block is part of the object. A pool block goes back with the size it was taken
    // with, recomputed from capacity and room.
    if (!IsInline())
        XMLElementPool::Instance().Release(m_block, BlockBytes());
}

std::string_view XMLAttributeList::Name(uint32_t index) const
{
    return Text(Entries()[index].name);
}

std::string_view XMLAttributeList::Value(uint32_t index) const
{
    return Text(Entries()[index].value);
}

uint32_t XMLAttributeList::Find(std::string_view name) const
{
    for (uint32_t i = 0; i < m_count; ++i)
    {
        if (SameText(Name(i), name))
            return i;
    }
    return NotFound;
}

void XMLAttributeList::Set(std::string_view name, std::string_view value)
{
    uint32_t index = Find(name);
    if (index == NotFound)
        Add(name, value);
    else
        SetValue(index, value);
}

void XMLAttributeList::Add(std::string_view name, std::string_view value)
{
    Reserve(1, static_cast<uint32_t>(name.size() + value.size()));
    Append(name, value);
}

void XMLAttributeList::SetValue(uint32_t index, std::string_view value)
{
    Span& held = Entries()[index].value;
    // Reusing the old span leaves the block as it is; the bytes beyond the new length stay unused
    // and CharacterCount does not count them.
    if (value.size() <= held.length)
    {
        CopyText(Characters() + held.offset, value.data(), value.size());
        held.length = static_cast<uint32_t>(value.size());
        return;
    }
    // Reserve may reallocate and move the entries, so the entry is looked up again instead of
    // going through the reference held above.
    Reserve(0, static_cast<uint32_t>(value.size()));
    Entries()[index].value = Store(value);
}

void XMLAttributeList::Reserve(uint32_t count, uint32_t characters)
{
    if (m_count + count <= m_capacity && m_used + characters <= m_room)
        return;
    // A list that grows by one attribute at a time doubles.
    uint32_t capacity = m_capacity;
    if (m_count + count > capacity)
        capacity = std::max(m_count + count, 2 * capacity);
    uint32_t room = m_room;
    if (m_used + characters > room)
        room = std::max(CharacterCount() + characters, 2 * room);
    Reallocate(capacity, room);
}

void XMLAttributeList::Clear()
{
    m_count = 0;
    m_used = 0;
}

uint32_t XMLAttributeList::CharacterCount() const
{
    uint32_t characters = 0;
    for (uint32_t i = 0; i < m_count; ++i)
        characters += Entries()[i].name.length + Entries()[i].value.length;
    return characters;
}

void XMLAttributeList::CopyFrom(const XMLAttributeList& other)
{
    uint32_t characters = other.CharacterCount();
    // With enough capacity and room, the attributes are rewritten into the current block from its
    // start.
    if (other.m_count <= m_capacity && characters <= m_room)
    {
        Clear();
        AppendAll(other);
        return;
    }
    // The copy is built aside, so that a failing allocation leaves this list
    // as it was.
    XMLAttributeList copy;
    copy.Reserve(other.m_count, characters);
    copy.AppendAll(other);
    Adopt(copy);
}

void XMLAttributeList::Reallocate(uint32_t capacity, uint32_t room)
{
    size_t bytes = size_t(capacity) * sizeof(Entry) + room;
    // Only an empty inline list can change its layout without moving anything, since no spans
    // point into it.
    if (bytes <= InlineBytes && IsInline() && m_count == 0)
    {
        // An empty list only lays out its own block anew.
        m_capacity = capacity;
        // Inline, the characters take whatever the table leaves; for example, a capacity of 2
        // entries of 16 bytes each leaves 64 of the 96 bytes.
        m_room = static_cast<uint32_t>(InlineBytes - size_t(capacity) * sizeof(Entry));
        m_used = 0;
        return;
    }
    XMLAttributeList moved;
    // moved starts as an empty inline list, so its block is either a pool block of exactly bytes
    // or its own array, with the room widened to fill it.
    if (bytes > InlineBytes)
        moved.m_block = static_cast<char*>(XMLElementPool::Instance().Allocate(bytes));
    else
        room = static_cast<uint32_t>(InlineBytes - size_t(capacity) * sizeof(Entry));
    moved.m_capacity = capacity;
    moved.m_room = room;
    moved.AppendAll(*this);
    Adopt(moved);
}

void XMLAttributeList::Adopt(XMLAttributeList& other)
{
    // Called only with local lists built aside. The inline array is copied byte for byte, which
    // works because spans hold offsets rather than pointers.
    if (!IsInline())
        XMLElementPool::Instance().Release(m_block, BlockBytes());
    if (other.IsInline())
    {
        std::memcpy(m_inline, other.m_inline, InlineBytes);
        m_block = m_inline;
    }
    else
    {
        m_block = other.m_block;
        // Pointing the other at its own array keeps its destructor from releasing the block now
        // held here.
        other.m_block = other.m_inline;
    }
    m_count = other.m_count;
    m_capacity = other.m_capacity;
    m_used = other.m_used;
    m_room = other.m_room;
    other.m_count = other.m_capacity = other.m_used = other.m_room = 0;
}

void XMLAttributeList::Append(std::string_view name, std::string_view value)
{
    Entry& entry = Entries()[m_count++];
    entry.name = Store(name);
    entry.value = Store(value);
}

void XMLAttributeList::AppendAll(const XMLAttributeList& other)
{
    for (uint32_t i = 0; i < other.m_count; ++i)
        Append(other.Name(i), other.Value(i));
}

XMLAttributeList::Span XMLAttributeList::Store(std::string_view text)
{
    // The offset is the count of characters used so far, so texts lie in the order stored; an
    // empty text gets a zero-length span at the end.
    Span span{m_used, static_cast<uint32_t>(text.size())};
    CopyText(Characters() + m_used, text.data(), text.size());
    m_used += span.length;
    return span;
}
}
