/*
 * Tests LocalRegistry's change listeners, its typed setters and getters, and Merge. Each case
 * builds a fresh registry, runs an action and checks what a RegistryRecorder saw, or what the
 * getters return as text, integers and floats. The listener tests pin down which kind each change
 * reports and whether the key still exists at that moment. They also cover what happens when a
 * listener changes the registry or the listener list during a call.
 */
#include "Data/LocalRegistry.h"

#include "RegistryRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using Change = RegistryRecorder::Change;

TEST(LocalRegistryListeners, KindsForSetSetAgainRemoveAndClear)
{
    // The kinds the cases show are 0 for a key that did not exist, 1 for setting an existing key
    // (even to the value it holds) and 2 for a removal. The present flag shows that RemoveKey
    // reports after the erase, while Clear reports every key before any of them goes.
    struct Case
    {
        const char* name;
        std::function<void(LocalRegistry&)> action;
        std::vector<Change> expected;
    };
    // Each case starts from the keys B=1 and C=2.
    const Case cases[] = {
        {"set a new key", [](LocalRegistry& r) { r.SetString("A", "1"); }, {{0, "A", true}}},
        {"set A twice", [](LocalRegistry& r) { r.SetString("A", "1"), r.SetString("A", "1"); },
         {{0, "A", true}, {1, "A", true}}},
        {"set an existing key to its own value", [](LocalRegistry& r) { r.SetString("B", "1"); }, {{1, "B", true}}},
        {"typed setters end in SetString", [](LocalRegistry& r) { r.SetInt("A", 5), r.SetFloat("B", 1.0f); },
         {{0, "A", true}, {1, "B", true}}},
        {"remove after the erase", [](LocalRegistry& r) { r.RemoveKey("B"); }, {{2, "B", false}}},
        {"remove a missing key", [](LocalRegistry& r) { r.RemoveKey("Z"); }, {}},
        {"clear tells every key in order while all are there", [](LocalRegistry& r) { r.Clear(); },
         {{2, "B", true}, {2, "C", true}}},
        {"merge tells nobody",
         [](LocalRegistry& r) {
             LocalRegistry other;
             other.SetString("A", "x");
             r.Merge(other, true);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        LocalRegistry registry;
        // C is set before B, so the clear case's order B then C shows that keys are reported in
        // key order, not insertion order.
        registry.SetString("C", "2");
        registry.SetString("B", "1");
        // The recorder attaches only after the two seeding writes, so those writes never appear in
        // the expected lists.
        RegistryRecorder recorder(registry);
        c.action(registry);
        EXPECT_EQ(recorder.Take(), c.expected) << c.name;
    }
}

TEST(LocalRegistryListeners, ClearEndsEmptyEvenWhenAListenerSetsKeys)
{
    struct Setter
    {
        LocalRegistry* registry;
        int calls = 0;
        void OnChange(int kind, const std::string& key)
        {
            ++calls;
            // Adds a key while the registry is in the middle of Clear, at the removal report for
            // A.
            if (kind == LocalRegistry::KeyRemoved && key == "A")
                registry->SetString("Z", "added during the clear");
        }
    };
    LocalRegistry registry;
    registry.SetString("A", "1");
    registry.SetString("B", "2");
    Setter setter{&registry, 0};
    registry.AddListener(MakeDelegate<&Setter::OnChange>(&setter));
    registry.Clear();
    // Clear still ends empty although Z arrived while it ran. The count of 3 shows that Z's
    // addition is reported but its disappearance is not.
    EXPECT_TRUE(registry.IsEmpty());
    EXPECT_EQ(setter.calls, 3) << "A removed, Z added, B removed";
}

TEST(LocalRegistryListeners, AddedOnceRemovedByEqualityAndAppendedDuringTheWalk)
{
    struct Chain
    {
        LocalRegistry* registry;
        std::vector<std::string> calls;
        void First(int, const std::string& key)
        {
            calls.push_back("first " + key);
            // Runs on every call of First. The registry keeps only one copy of an equal delegate,
            // so Second is never listed twice.
            registry->AddListener(MakeDelegate<&Chain::Second>(this));
        }
        void Second(int, const std::string& key) { calls.push_back("second " + key); }
    };
    LocalRegistry registry;
    Chain chain{&registry, {}};
    registry.AddListener(MakeDelegate<&Chain::First>(&chain));
    // The second, equal registration is ignored, so the first SetString calls First once, not
    // twice.
    registry.AddListener(MakeDelegate<&Chain::First>(&chain));
    registry.SetString("A", "1");
    // Second was appended while the listeners were being walked, yet it still receives the change
    // that caused it to be added.
    EXPECT_EQ(chain.calls, (std::vector<std::string>{"first A", "second A"}));

    chain.calls.clear();
    // Removal matches by equality: a freshly made delegate with the same method and object removes
    // the one that was registered.
    registry.RemoveListener(MakeDelegate<&Chain::First>(&chain));
    registry.SetString("A", "2");
    EXPECT_EQ(chain.calls, (std::vector<std::string>{"second A"}));
}

TEST(LocalRegistryTyped, SettersAndGettersTable)
{
    struct Case
    {
        const char* name;
        std::function<void(LocalRegistry&)> set;
        std::string text;
        int32_t asInt;
        // GetLong returns a 32-bit value here, so its expectations match GetInt in every case.
        int32_t asLong;
        uint64_t asU64;
        float asFloat; // NaN: not checked
    };
    // Texts and readings the cases pin down. Integers are stored as decimal text, and 4294967291
    // stored unsigned reads back as -5 through the signed getters. GetU64 sign-extends negatives,
    // so -5 reads as 0xFFFFFFFFFFFFFFFB. "0x10" parses as 16, and text that is not a number gives
    // 0. AddLong keeps the low 32 bits: 4294967297 is 2^32+1, whose low word is 1, and 1+1 gives
    // 2.
    const Case cases[] = {
        {"SetInt -5", [](LocalRegistry& r) { r.SetInt("K", -5); }, "-5", -5, -5, 0xFFFFFFFFFFFFFFFBull, -5.0f},
        {"SetLong -5", [](LocalRegistry& r) { r.SetLong("K", -5); }, "-5", -5, -5, 0xFFFFFFFFFFFFFFFBull, -5.0f},
        {"SetUInt 4294967291", [](LocalRegistry& r) { r.SetUInt("K", 4294967291u); }, "4294967291", -5, -5,
         4294967291ull, 4294967291.0f},
        {"SetFloat 0.5", [](LocalRegistry& r) { r.SetFloat("K", 0.5f); }, "0.5", 0, 0, 0, 0.5f},
        {"SetFloat 100", [](LocalRegistry& r) { r.SetFloat("K", 100.0f); }, "100.", 100, 100, 100, 100.0f},
        {"hexadecimal text", [](LocalRegistry& r) { r.SetString("K", "0x10"); }, "0x10", 16, 16, 16, NAN},
        {"not a number", [](LocalRegistry& r) { r.SetString("K", "abc"); }, "abc", 0, 0, 0, 0.0f},
        {"missing key", [](LocalRegistry&) {}, "", 0, 0, 0, 0.0f},
        {"AddInt wraps", [](LocalRegistry& r) { r.SetInt("K", 2147483647), r.AddInt("K", 1); }, "-2147483648",
         INT32_MIN, INT32_MIN, 0xFFFFFFFF80000000ull, -2147483648.0f},
        {"AddInt on a missing key", [](LocalRegistry& r) { r.AddInt("K", -3); }, "-3", -3, -3,
         0xFFFFFFFFFFFFFFFDull, -3.0f},
        {"AddLong takes the low 32 bits", [](LocalRegistry& r) { r.SetString("K", "4294967297"), r.AddLong("K", 1); },
         "2", 2, 2, 2, 2.0f},
        {"AddUInt wraps to 0", [](LocalRegistry& r) { r.SetUInt("K", 4294967295u), r.AddUInt("K", 1); }, "0", 0,
         0, 0, 0.0f},
        {"AddFloat", [](LocalRegistry& r) { r.SetString("K", "0.25"), r.AddFloat("K", 0.25f); }, "0.5", 0, 0, 0,
         0.5f},
    };
    for (const Case& c : cases)
    {
        LocalRegistry registry;
        c.set(registry);
        EXPECT_EQ(registry.GetString("K"), c.text) << c.name;
        // HasKey is true exactly when some text was stored. Every case that stores something
        // yields non-empty text.
        EXPECT_EQ(registry.HasKey("K"), !c.text.empty()) << c.name;
        EXPECT_EQ(registry.GetInt("K"), c.asInt) << c.name;
        EXPECT_EQ(registry.GetLong("K"), c.asLong) << c.name;
        EXPECT_EQ(registry.GetU64("K"), c.asU64) << c.name;
        // A NaN in the table means the float reading of that case is not checked.
        if (!std::isnan(c.asFloat))
        {
            EXPECT_EQ(registry.GetFloat("K"), c.asFloat) << c.name;
        }
    }
}

TEST(LocalRegistryTyped, SetFloatTextsAreExact)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // SetFloat writes the exact decimal value of the float with up to 30 significant digits. Fixed
    // notation keeps a trailing point, as in "100.". The exponent form is used once the integer
    // part needs more than 30 digits: 2^99 has 30 digits and stays fixed, while 2^100 has 31. It
    // is also used for values below 1e-5, so 2^-14 is fixed and 2^-17 is not.
    const Case cases[] = {
        {0.5f, "0.5"},
        {100.0f, "100."},
        {0.0f, "0."},
        {-2.5f, "-2.5"},
        {0.1f, "0.100000001490116119384765625"},
        {123456789.0f, "123456792."},
        {0x1p-14f, "0.00006103515625"},
        {0x1p-17f, "7.62939453125e-006"},
        {0x1p99f, "633825300114114700748351602688."},
        {0x1p100f, "1.26765060022822940149670320538e+030"},
        {1e30f, "1.00000001504746621987668885504e+030"},
    };
    // One registry serves every case. Each SetFloat overwrites F, so each check reads only the
    // latest text.
    LocalRegistry registry;
    for (const Case& c : cases)
    {
        registry.SetFloat("F", c.value);
        EXPECT_EQ(registry.GetString("F"), c.text) << c.value;
    }
}

TEST(LocalRegistryValues, MergeKeepsOrOverwritesAndWalksInKeyOrder)
{
    LocalRegistry registry;
    registry.SetString("b", "here");
    LocalRegistry other;
    other.SetString("b", "there");
    other.SetString("a", "new");

    // With false, Merge keeps b's own value and adds only the missing key a.
    registry.Merge(other, false);
    EXPECT_EQ(registry.GetString("b"), "here");
    EXPECT_EQ(registry.GetString("a"), "new");
    registry.Merge(other, true);
    EXPECT_EQ(registry.GetString("b"), "there");
    // Merging a registry into itself with overwrite must leave it unchanged.
    registry.Merge(registry, true);

    std::string walk;
    // GetValues walks in key order: a comes before b although b was set first.
    for (const auto& [key, value] : registry.GetValues())
        walk += key + "=" + value + ";";
    EXPECT_EQ(walk, "a=new;b=there;");
}
