// StringTable: ordered text-to-text map operations and ascending byte order.
#include "kelp/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises StringTable through its public calls, each test building its own table so that none
// depends on another's state. Key order is checked by draining the table's key range into a vector
// and comparing it whole, which catches missing, extra and misplaced keys at once. The other tests
// follow the contents through overwriting, removal, clearing and copying.
std::vector<std::string> KeysOf(const StringTable& table) {
    std::vector<std::string> keys;
    for (const std::string& key : table.keys())
        keys.push_back(key);
    return keys;
}

TEST(StringTable, KeysAscendInUnsignedByteOrder) {
    StringTable table;
    for (const char* key : {"b", "A", "a", "_", "B", "\xC4", "ab", "", "a\x01"}) {
        table.set(key, std::string("v") + key);
    }
    // "\xC4" is negative where char is signed, so a signed comparison would put it first instead
    // of last. A key sorts before its own extensions: "", then "a", "a\x01", "ab".
    const std::vector<std::string> expected = {"", "A", "B", "_", "a", "a\x01", "ab", "b", "\xC4"};
    EXPECT_EQ(KeysOf(table), expected);

    std::vector<std::string> values;
    for (const std::string& value : table.values())
        values.push_back(value);
    // Stops the test on a length mismatch, since the loop below indexes both vectors by the same
    // i.
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i], "v" + expected[i]);

    size_t index = 0;
    for (const auto& [key, value] : table) {
        EXPECT_EQ(key, expected[index]);
        EXPECT_EQ(value, "v" + expected[index]);
        ++index;
    }
    EXPECT_EQ(index, expected.size());
}

TEST(StringTable, GetSetInsertAndContains) {
    StringTable table;
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.get("x"), "");
    EXPECT_EQ(table.valueForKey("x"), "");
    // Comparing addresses shows that chained set calls return the table itself, not a copy.
    EXPECT_EQ(&table.set("x", "1").set("y", ""), &table);
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.get("y"), "");     // an empty value reads like an absent key ...
    EXPECT_TRUE(table.contains("y"));  // ... which contains tells apart
    EXPECT_FALSE(table.contains("z"));
    // Inserting under an existing key replaces its value, so the size stays 2.
    table.insert("x", "2");
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.valueForKey("x"), "2");
    EXPECT_FALSE(table.contains("X"));  // no case folding
}

TEST(StringTable, RemoveAndClear) {
    StringTable table;
    auto key = [](int i) { return std::string("k").append(std::to_string(i)); };
    for (int i = 0; i < 100; ++i)
        table.set(key(i), std::to_string(i));
    EXPECT_FALSE(table.remove("absent"));
    EXPECT_EQ(table.size(), 100);
    // Removes the 50 even keys, leaving k1, k3 up to k99.
    for (int i = 0; i < 100; i += 2)
        EXPECT_TRUE(table.remove(key(i)));
    EXPECT_FALSE(table.remove("k0"));
    EXPECT_EQ(table.size(), 50);
    EXPECT_EQ(table.get("k7"), "7");
    EXPECT_FALSE(table.contains("k8"));

    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.size(), 0);
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(KeysOf(table).empty());
}

TEST(StringTable, CopyIsIndependent) {
    StringTable source;
    source.set("a", "1").set("b", "2");
    StringTable copy = source.copy();
    EXPECT_EQ(copy.size(), source.size());
    // Both sides change after the copy, so storage shared in either direction would show.
    copy.set("a", "changed").set("c", "3");
    source.remove("b");
    EXPECT_EQ(source.get("a"), "1");
    EXPECT_FALSE(source.contains("c"));
    EXPECT_EQ(copy.get("b"), "2");
    EXPECT_EQ(KeysOf(copy), (std::vector<std::string>{"a", "b", "c"}));

    // The temporary source is gone after this statement, so the checks below rely on the copy
    // alone.
    const StringTable empty = StringTable().copy();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_FALSE(empty.contains(""));
}

}  // namespace
