#pragma once
#include <cstdint>
#include <string_view>

namespace QZ::Strings
{
// The attributes of one element, names and values in order, in one block:
// a table of spans, then their characters. A short list keeps its block in
// the list itself, a longer one takes it from the element pool. Setting a
// name that is held replaces its value in place. Texts handed in must not
// point into the list itself.
class XMLAttributeList
{
public:
    static constexpr uint32_t NotFound = UINT32_MAX;

    XMLAttributeList() = default;
    XMLAttributeList(const XMLAttributeList& other);
    XMLAttributeList& operator=(const XMLAttributeList& other);
    ~XMLAttributeList();

    uint32_t Count() const { return m_count; }
    std::string_view Name(uint32_t index) const;
    std::string_view Value(uint32_t index) const;
    // The index of the attribute of that name; NotFound when there is none.
    uint32_t Find(std::string_view name) const;
    void Set(std::string_view name, std::string_view value);
    // Adds an attribute of a name that is not held.
    void Add(std::string_view name, std::string_view value);
    // Replaces the value of the attribute at that index.
    void SetValue(uint32_t index, std::string_view value);
    // Room for that many more attributes with that many characters in all,
    // so that adding them allocates once.
    void Reserve(uint32_t count, uint32_t characters);
    // Keeps the block for the next attributes.
    void Clear();

private:
    struct Span
    {
        uint32_t offset;
        uint32_t length;
    };
    struct Entry
    {
        Span name;
        Span value;
    };

    // Room for two attributes of the common length, so that most elements
    // need no block of their own.
    static constexpr size_t InlineBytes = 96;

    bool IsInline() const { return m_block == m_inline; }
    Entry* Entries() const { return reinterpret_cast<Entry*>(m_block); }
    char* Characters() const { return m_block + size_t(m_capacity) * sizeof(Entry); }
    std::string_view Text(Span span) const { return {Characters() + span.offset, span.length}; }
    size_t BlockBytes() const { return size_t(m_capacity) * sizeof(Entry) + m_room; }
    // The characters of the names and values held, without those of
    // replaced values.
    uint32_t CharacterCount() const;
    // Replaces what is held by a copy of the other's attributes.
    void CopyFrom(const XMLAttributeList& other);
    // Moves what is held, compacted, into a block of at least that many
    // entries and characters.
    void Reallocate(uint32_t capacity, uint32_t room);
    // Takes over the other's attributes and block; the other is left empty.
    void Adopt(XMLAttributeList& other);
    // Adds an attribute; the room is there.
    void Append(std::string_view name, std::string_view value);
    // Adds the other's attributes, compacted; the room is there.
    void AppendAll(const XMLAttributeList& other);
    // Copies the text behind the characters used; the room is there.
    Span Store(std::string_view text);

    char* m_block = m_inline;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_room = 0;
    alignas(Entry) char m_inline[InlineBytes];
};
}
