/*
 * Holds text values in a key-ordered map and tells the registered listeners when SetString,
 * RemoveKey or Clear change a key. The typed getters and setters convert through the same strings,
 * and the Add calls read, add and store back through SetString, so they notify too. Binary and
 * text forms each have a stream entry plus path entries that open a file, and the XML form builds
 * or walks a tree whose element types are the dotted parts of the keys. Every load clears first,
 * so listeners hear the removal of each old key.
 */
#include "Data/LocalRegistry.h"

#include "Data/FileStream.h"
#include "Data/SignificantText.h"
#include "Data/XML.h"
#include "Util/DebugLog.h"
#include "Util/TextConversions.h"
#include "Util/WrappingArithmetic.h"

#include <algorithm>
#include <cstdlib>
#include <new>

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

namespace
{
constexpr int FloatDigits = 30;

// Splits at every point and keeps empty parts: "a..b" gives a, "" and b, and "a." gives a and "".
std::vector<std::string> SplitAtPoints(const std::string& key)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t point = key.find('.', start);
        parts.push_back(key.substr(start, point == std::string::npos ? std::string::npos : point - start));
        if (point == std::string::npos)
            return parts;
        start = point + 1;
    }
}

// The first direct child of that type, so keys sharing a prefix share its elements; null when
// there is none.
XMLElement* ChildOfType(const XMLElement* parent, const std::string& type)
{
    for (XMLElementIterator it(parent->FirstChild()); it != XMLElementIterator::End(); it = it.Next())
        if (it->Type() == type)
            return it.Element();
    return nullptr;
}

// Deeper elements are no key the registry writes; they are skipped.
constexpr int MaxKeyDepth = 64;

// Each element below parent is stored under the types from below the root
// down to it, joined by "."; key holds parent's and grows as the walk descends.
void ReadBelow(LocalRegistry& registry, const XMLElement* parent, std::string& key, int depth, bool& tooDeep)
{
    for (XMLElementIterator it(parent->FirstChild()); it != XMLElementIterator::End(); it = it.Next())
    {
        // Checked before each child: a parent reached past depth 64 stores none of its children,
        // and the walk carries on with the remaining siblings one level up.
        if (depth > MaxKeyDepth)
        {
            tooDeep = true;
            return;
        }
        const size_t length = key.size();
        // The first level gets no leading point.
        if (length)
            key += '.';
        key += it->Type();
        // Every element, also one that has children, stores its content under its own key.
        registry.SetString(key, it->Content());
        ReadBelow(registry, it.Element(), key, depth + 1, tooDeep);
        // Cuts the key back to the parent's, so the next sibling starts from it.
        key.resize(length);
    }
}
}

void LocalRegistry::SetString(const std::string& key, const std::string& value)
{
    auto it = m_values.find(key);
    if (it != m_values.end())
    {
        it->second = value;
        NotifyListeners(ValueSet, key);
        return;
    }
    m_values.emplace(key, value);
    NotifyListeners(KeyAdded, key);
}

std::string LocalRegistry::GetString(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

bool LocalRegistry::HasKey(const std::string& key) const
{
    return m_values.find(key) != m_values.end();
}

void LocalRegistry::RemoveKey(const std::string& key)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return;
    // The caller's key may be the one erased.
    const std::string removed = it->first;
    m_values.erase(it);
    NotifyListeners(KeyRemoved, removed);
}

void LocalRegistry::Clear()
{
    // A listener that changes keys must not disturb the walk.
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& entry : m_values)
        keys.push_back(entry.first);
    for (const std::string& key : keys)
        NotifyListeners(KeyRemoved, key);
    m_values.clear();
}

void LocalRegistry::Merge(const LocalRegistry& other, bool overwrite)
{
    // Merging a registry into itself would change nothing and is skipped.
    if (&other == this)
        return;
    for (const auto& [key, value] : other.m_values)
    {
        // insert_or_assign replaces an existing value; emplace leaves it as it is.
        if (overwrite)
            m_values.insert_or_assign(key, value);
        else
            m_values.emplace(key, value);
    }
}

void LocalRegistry::AddListener(Listener listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void LocalRegistry::RemoveListener(Listener listener)
{
    std::erase(m_listeners, listener);
}

void LocalRegistry::NotifyListeners(int kind, const std::string& key)
{
    // The size is read again on each step, so listeners appended during a call are called in this
    // walk; each is copied first, and the copy stays valid if the vector grows while it runs.
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        Listener listener = m_listeners[i];
        // Empty delegates are skipped.
        if (listener)
            listener(kind, key);
    }
}

int32_t LocalRegistry::GetInt(const std::string& key) const
{
    return static_cast<int32_t>(StringToUInt(GetString(key), 10));
}

int32_t LocalRegistry::GetLong(const std::string& key) const
{
    return static_cast<int32_t>(StringToLong(GetString(key), 10));
}

uint64_t LocalRegistry::GetU64(const std::string& key) const
{
    return StringToU64(GetString(key), 10);
}

float LocalRegistry::GetFloat(const std::string& key) const
{
    // atof gives 0 for text that does not start with a number.
    return static_cast<float>(std::atof(GetString(key).c_str()));
}

void LocalRegistry::SetInt(const std::string& key, int32_t value)
{
    SetString(key, ToString(value));
}

void LocalRegistry::SetLong(const std::string& key, int32_t value)
{
    SetString(key, ToString(value));
}

void LocalRegistry::SetUInt(const std::string& key, uint32_t value)
{
    SetString(key, ToString(static_cast<uint64_t>(value)));
}

void LocalRegistry::SetFloat(const std::string& key, float value)
{
    SetString(key, SignificantText(static_cast<double>(value), FloatDigits));
}

void LocalRegistry::AddInt(const std::string& key, int32_t value)
{
    // Reads, adds and stores back through SetString, so listeners get kind 0 for a new key and
    // kind 1 otherwise; 2147483647 plus 1 stores -2147483648.
    SetString(key, ToString(WrappingAdd(GetInt(key), value)));
}

void LocalRegistry::AddLong(const std::string& key, int32_t value)
{
    SetString(key, ToString(WrappingAdd(static_cast<int32_t>(GetU64(key)), value)));
}

void LocalRegistry::AddUInt(const std::string& key, uint32_t value)
{
    SetUInt(key, static_cast<uint32_t>(GetLong(key)) + value);
}

void LocalRegistry::AddFloat(const std::string& key, float value)
{
    SetFloat(key, GetFloat(key) + value);
}

bool LocalRegistry::SaveBinary(const std::string& path) const
{
    // A file that does not open gives false before anything is written.
    QZ::IO::FileStream stream(path.c_str(), 2);
    return stream.IsGood() && SaveBinary(stream);
}

bool LocalRegistry::SaveBinary(const std::wstring& path) const
{
    QZ::IO::FileStream stream(path.c_str(), 2);
    return stream.IsGood() && SaveBinary(stream);
}

bool LocalRegistry::SaveBinary(IIOStream& stream) const
{
    if (!stream.IsGood())
        return false;
    // WriteU32 counts 4 bytes and WriteString 4 plus the text's length; after the first short
    // write, && skips every later write and the result stays false.
    bool written = stream.WriteU32(static_cast<uint32_t>(m_values.size())) == 4;
    for (const auto& [key, value] : m_values)
    {
        written = written && stream.WriteString(key) == 4 + key.size();
        written = written && stream.WriteString(value) == 4 + value.size();
    }
    return written;
}

bool LocalRegistry::LoadBinary(const std::string& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    // The stream goes to LoadBinary even when the file did not open; that clears the registry and
    // reports false.
    return LoadBinary(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadBinary Out of memory");
    return false;
}

bool LocalRegistry::LoadBinary(const std::wstring& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    return LoadBinary(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadBinary Out of memory");
    return false;
}

bool LocalRegistry::LoadBinary(IIOStream& stream)
try
{
    // Clearing first tells the listeners about every old key, even when the stream turns out bad.
    Clear();
    if (!stream.IsGood())
        return false;
    const uint32_t count = stream.ReadU32();
    if (stream.IsFailed())
    {
        DebugLogWarning("LocalRegistry::LoadBinary No entry count");
        return false;
    }
    // Reused across the entries so their storage is kept.
    std::string key;
    std::string value;
    for (uint32_t i = 0; i < count; ++i)
    {
        stream.ReadString(key);
        // The value is read only when the key was, so the one check below covers both.
        if (!stream.IsFailed())
            stream.ReadString(value);
        if (stream.IsFailed())
        {
            DebugLogWarning("LocalRegistry::LoadBinary Data ends in entry %u of %u", i + 1, count);
            return false;
        }
        m_values.insert_or_assign(key, value);
    }
    return true;
}
catch (const std::bad_alloc&)
{
    // An allocation failure while reading ends the load with false; the entries stored so far
    // stay.
    DebugLog("LocalRegistry::LoadBinary Out of memory");
    return false;
}

bool LocalRegistry::SaveText(const std::string& path) const
{
    QZ::IO::FileStream stream(path.c_str(), 2);
    return stream.IsGood() && SaveText(stream);
}

bool LocalRegistry::SaveText(const std::wstring& path) const
{
    QZ::IO::FileStream stream(path.c_str(), 2);
    return stream.IsGood() && SaveText(stream);
}

bool LocalRegistry::SaveText(IIOStream& stream) const
{
    if (!stream.IsGood())
        return false;
    bool written = true;
    for (const auto& [key, value] : m_values)
    {
        const std::string line = key + "=" + value;
        // WriteLine counts the text plus two line-end bytes; the first short write stops the rest.
        written = written && stream.WriteLine(line) == line.size() + 2;
    }
    return written;
}

bool LocalRegistry::LoadText(const std::string& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    return LoadText(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadText Out of memory");
    return false;
}

bool LocalRegistry::LoadText(const std::wstring& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    return LoadText(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadText Out of memory");
    return false;
}

bool LocalRegistry::LoadText(IIOStream& stream)
try
{
    Clear();
    if (!stream.IsGood())
        return false;
    std::string line;
    // Whatever ends the reading, the load reports true.
    while (stream.ReadLine(line))
    {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            m_values.insert_or_assign(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadText Out of memory");
    return false;
}

void LocalRegistry::BuildXML(XML& document) const
{
    XMLElement* root = new XMLElement("Registry");
    document.InsertElement(root);
    for (const auto& [key, value] : m_values)
    {
        const std::vector<std::string> parts = SplitAtPoints(key);
        // A key that ends in a point has no leaf name and is left out of the XML.
        if (parts.back().empty())
            continue;
        XMLElement* current = root;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
        {
            // Empty inner parts add no level, so "a..b" is written as a with child b and reads
            // back as "a.b".
            if (parts[i].empty())
                continue;
            // Keys come in map order, so "a" comes before "a.b" and the leaf element of "a"
            // becomes the parent of b, its content still the value of "a".
            XMLElement* child = ChildOfType(current, parts[i]);
            if (child == nullptr)
            {
                child = new XMLElement(parts[i]);
                current->AddChild(child);
            }
            current = child;
        }
        // The leaf is always a new child, even when an element of that type is already there.
        current->AddChild(new XMLElement(parts.back(), value));
    }
}

bool LocalRegistry::ReadXML(const XML& document)
try
{
    const XMLElement* root = document.FindElement("Registry");
    if (root == nullptr)
        return false;
    std::string key;
    bool tooDeep = false;
    // Starts at depth 1 with an empty key; ReadXML itself does not clear, so existing keys stay
    // unless an element sets them.
    ReadBelow(*this, root, key, 1, tooDeep);
    if (tooDeep)
        DebugLog("LocalRegistry::ReadXML Elements nested deeper than %d levels skipped", MaxKeyDepth);
    return true;
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::ReadXML Out of memory");
    return false;
}

bool LocalRegistry::SaveXML(const std::string& path) const
{
    XML document;
    BuildXML(document);
    return document.Save(path);
}

bool LocalRegistry::SaveXML(const std::wstring& path) const
{
    XML document;
    BuildXML(document);
    return document.Save(path);
}

bool LocalRegistry::LoadXML(const std::string& path)
try
{
    // Cleared before the file is read, so a file that fails to load still empties the registry.
    Clear();
    XML document;
    return document.Load(path) && ReadXML(document);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadXML Out of memory");
    return false;
}

bool LocalRegistry::LoadXML(const std::wstring& path)
try
{
    Clear();
    XML document;
    return document.Load(path) && ReadXML(document);
}
catch (const std::bad_alloc&)
{
    DebugLog("LocalRegistry::LoadXML Out of memory");
    return false;
}
