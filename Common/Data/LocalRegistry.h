#pragma once
#include "Data/Service.h"
#include "Util/Delegate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IIOStream;
class XML;

// Named text values under (by convention dotted) text keys, with typed
// access, change listeners and three file forms: binary, text lines and XML.
//
// Listeners are called with (kind, key): 0 a key was added, 1 a key's value
// was set again (also to the same value), 2 a key was removed. Merge and
// the binary and text loads store values without telling them (the clear
// that starts every load does).
class LocalRegistry : public QZ::Service::Service
{
public:
    using Listener = Delegate<void(int, const std::string&)>;
    using Values = std::map<std::string, std::string>;

    enum ChangeKind
    {
        KeyAdded = 0,
        ValueSet = 1,
        KeyRemoved = 2
    };

    LocalRegistry() = default;

    void SetString(const std::string& key, const std::string& value);
    // "" when the key is missing.
    std::string GetString(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void RemoveKey(const std::string& key);
    // Tells kind 2 for every key in key order while all values are still
    // there, then erases them.
    void Clear();
    bool IsEmpty() const { return m_values.empty(); }
    // The keys and values in key order.
    const Values& GetValues() const { return m_values; }
    // Takes the other's entries whose keys are missing here, or all of them
    // when overwrite is set; tells nobody.
    void Merge(const LocalRegistry& other, bool overwrite);

    // An equal listener is added only once.
    void AddListener(Listener listener);
    void RemoveListener(Listener listener);
    // Listeners appended during the walk are called in the same walk.
    void NotifyListeners(int kind, const std::string& key);

    // The getters give 0 for a missing key. GetInt and GetLong are the low
    // 32 bits of the decimal number (a "0x" prefix reads hexadecimal).
    int32_t GetInt(const std::string& key) const;
    int32_t GetLong(const std::string& key) const;
    uint64_t GetU64(const std::string& key) const;
    float GetFloat(const std::string& key) const;

    void SetInt(const std::string& key, int32_t value);
    void SetLong(const std::string& key, int32_t value);
    void SetUInt(const std::string& key, uint32_t value);
    // 30 significant digits: 0.5 gives "0.5", 100 gives "100.".
    void SetFloat(const std::string& key, float value);
    // The sums wrap in 32 bits.
    void AddInt(const std::string& key, int32_t value);
    // Adds to the low 32 bits of the 64-bit value.
    void AddLong(const std::string& key, int32_t value);
    void AddUInt(const std::string& key, uint32_t value);
    void AddFloat(const std::string& key, float value);

    // Binary form: u32 count, then per entry in key order a u32 key length,
    // the key bytes, a u32 value length and the value bytes.
    bool SaveBinary(const std::string& path) const;
    bool SaveBinary(const std::wstring& path) const;
    bool SaveBinary(IIOStream& stream) const;
    // Clears first. False for a stream that is not good and for data that
    // ends before its count of entries is read; the whole entries read
    // before the end stay. A later entry replaces an earlier one of the
    // same key.
    bool LoadBinary(const std::string& path);
    bool LoadBinary(const std::wstring& path);
    bool LoadBinary(IIOStream& stream);

    // Text form: one line "key=value" per entry in key order.
    bool SaveText(const std::string& path) const;
    bool SaveText(const std::wstring& path) const;
    bool SaveText(IIOStream& stream) const;
    // Clears first. Each line is split at its first "="; a line without one
    // is skipped.
    bool LoadText(const std::string& path);
    bool LoadText(const std::wstring& path);
    bool LoadText(IIOStream& stream);

    // XML form: an element "Registry" whose descendants are the parts of
    // the dotted keys; a key's value is the content of its last part.
    bool SaveXML(const std::string& path) const;
    bool SaveXML(const std::wstring& path) const;
    // Clears first, then sets (telling the listeners) one key for every
    // element below the first "Registry" element: the types from below the
    // root down to the element, joined by ".".
    bool LoadXML(const std::string& path);
    bool LoadXML(const std::wstring& path);

private:
    void BuildXML(XML& document) const;
    bool ReadXML(const XML& document);

    std::vector<Listener> m_listeners;
    Values m_values;
};
