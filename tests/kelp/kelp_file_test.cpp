// Kelp documents in memory: path queries and their cache, typed queries, getNodes, setValue,
// and the group and field operations behind them.
#include "kelp/kelp_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "kelp/kelp_field.h"
#include "kelp/kelp_file_exception.h"
#include "kelp/kelp_file_util.h"
#include "kelp/kelp_group.h"
#include "kelp_dump.h"

namespace {

// Parses short documents, or builds groups by hand, and checks how they are read and changed in
// memory. The KelpQueries tests work on this sample, whose four top-level groups have the indices
// 0 to 3; the others bring their own data. Two rules run through the tests. Query results are
// cached, so a value that was already queried shows a later change only after resetCache. And an
// offset picks among array groups, array children or array values, while plain ones ignore it.
const char* const kIllustrative =
    "// tool settings\n"
    "[mod_path] {\n"
    "    win32 = C:/tools/mod;\n"
    "}\n"
    "[n:general, type:settings] {\n"
    "    exclude* = \"tests/*\";\n"
    "    exclude* = build;\n"
    "    retries = 3;\n"
    "    [window] {\n"
    "        width = 640;\n"
    "    }\n"
    "    window:height = 480;\n"
    "}\n"
    "/* array groups */\n"
    "[plugin*] { path = a.dll; }\n"
    "[plugin*] { path = b.dll; }\n";

// Googletest builds a new fixture object for each test, so every test gets a freshly parsed
// document with an empty cache, and changes made by one cannot reach another.
class KelpQueries : public ::testing::Test {
  protected:
    std::unique_ptr<KelpFile> doc = KelpFile::LoadFromString(kIllustrative);
};

TEST_F(KelpQueries, PathsToFieldsAndGroups) {
    struct Case {
        const char* path;
        enum { None, Text, List, Group } kind;
        const char* text;  // the text, or the identifier of the group
    };
    // A segment is split into a name and an offset: plugin[1] is the name plugin with offset 1,
    // which selects the second plugin group and so b.dll. All rows are queried on the same
    // document, so repeating a path would test the cache and not the lookup.
    const Case cases[] = {
        {"mod_path.win32", Case::Text, "C:/tools/mod"},
        {"general.retries", Case::Text, "3"},
        {"general.retries[3]", Case::Text, "3"},  // an offset on a plain field is ignored
        {"general", Case::None, ""},              // one segment never yields the group
        {"", Case::None, ""},
        {"general.window", Case::Group, "window"},
        {"general.window.width", Case::Text, "640"},
        {"general.window.height", Case::Text, "480"},
        {"general.window.depth", Case::None, ""},
        {"general.exclude", Case::List, ""},
        {"general.exclude[0]", Case::Text, "tests/*"},
        {"general.exclude[1]", Case::Text, "build"},
        {"general.exclude[2]", Case::None, ""},
        {"general.exclude[*]", Case::Text, "tests/*"},  // a star between brackets reads as 0
        {"plugin.path", Case::None, ""},                // an array group needs an offset
        {"plugin[0].path", Case::Text, "a.dll"},
        {"plugin[1].path", Case::Text, "b.dll"},
        {"plugin[ 1 ].path", Case::Text, "b.dll"},
        {"plugin[2].path", Case::None, ""},
        {"plugin[-1].path", Case::None, ""},                // a negative offset becomes -2
        {"mod_path[7].win32", Case::Text, "C:/tools/mod"},  // a plain group ignores the offset
        {"nosuch.field", Case::None, ""},
        {"general.nosuch.width", Case::None, ""},
    };
    for (const Case& c : cases) {
        const KelpValue value = doc->query(c.path);
        switch (c.kind) {
            case Case::None:
                EXPECT_TRUE(value.isNone()) << c.path;
                break;
            case Case::Text:
                EXPECT_TRUE(value.isText()) << c.path;
                EXPECT_EQ(value.text(), c.text) << c.path;
                break;
            case Case::List:
                EXPECT_TRUE(value.isList()) << c.path;
                break;
            case Case::Group:
                // ASSERT rather than EXPECT, because the next line dereferences the group pointer.
                ASSERT_TRUE(value.isGroup()) << c.path;
                EXPECT_EQ(value.group()->getIdentifier(), c.text) << c.path;
                break;
        }
        if (c.kind != Case::Text) {
            // queryString does not tell a missing path from a list or a group; all three give
            // empty text. Code that must know the difference has to use query and look at the
            // kind.
            EXPECT_EQ(doc->queryString(c.path), "") << c.path;
        }
    }
    EXPECT_EQ(doc->query("general.exclude").list(), (KelpValue::List{"tests/*", "build"}));
}

TEST_F(KelpQueries, GroupQueriesReachChildrenAndTheirFields) {
    // An offset of -2 matches no array group, but general is a plain group and is found with any
    // offset.
    KelpGroup* general = doc->getGroup("general", -2);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->queryString("retries"), "3");
    EXPECT_EQ(general->queryString("window.width"), "640");
    EXPECT_TRUE(general->query("window").isGroup());
    EXPECT_TRUE(general->query("").isNone());
    // Three segments or more are handed on to the child.
    general->getChild("window", -1)->addChild(std::make_unique<KelpGroup>());
    // The nameless group added before this one makes the search for inner pass a sibling that does
    // not match. Identifier and field are set first, since addChild takes the group over and
    // leaves this pointer null.
    auto inner = std::make_unique<KelpGroup>();
    inner->setIdentifier("inner");
    inner->addField("depth", "9", false);
    general->getChild("window", -1)->addChild(std::move(inner));
    EXPECT_EQ(general->queryString("window.inner.depth"), "9");
    EXPECT_EQ(doc->queryString("general.window.inner.depth"), "9");
}

TEST(KelpTypedQueries, IntBoolAndFloat) {
    struct Case {
        const char* value;
        bool asBool;
        int32_t asInt;
    };
    // The two conversions differ. Bool accepts the word true in either case and otherwise wants a
    // number above zero, so -1 is false and so is yes. Int reads $ as hexadecimal ($1F is 16 + 15
    // = 31) and % as binary (%101 is 5), and stops at the first character that does not fit, so
    // 12abc is 12. 4294967297 is 2^32 + 1 and wraps to 1; 2147483648 wraps to a negative number,
    // which makes its bool false.
    const Case cases[] = {
        {"1", true, 1},
        {"2", true, 2},
        {"$1", true, 1},
        {"true", true, 0},
        {"TRUE", true, 0},
        {"0", false, 0},
        {"-1", false, -1},
        {"yes", false, 0},
        {"on", false, 0},
        {"", false, 0},
        {"12abc", true, 12},
        {"$1F", true, 31},
        {"%101", true, 5},
        {"4294967297", true, 1},  // 32-bit arithmetic wraps
        {"2147483648", false, INT32_MIN},
    };
    for (const Case& c : cases) {
        auto doc = KelpFile::LoadFromString(std::string("[t]{v = ") + c.value + ";}");
        EXPECT_EQ(doc->queryBool("t.v"), c.asBool) << c.value;
        EXPECT_EQ(doc->queryInt("t.v"), c.asInt) << c.value;
    }
    auto doc = KelpFile::LoadFromString("[t]{f = 2.5e1x; g = abc;}");
    // The longest numeric beginning counts: 2.5e1 is 25 and the x is ignored. Text without such a
    // beginning gives 0, the same as a missing field.
    EXPECT_FLOAT_EQ(doc->queryFloat("t.f"), 25.0f);
    EXPECT_FLOAT_EQ(doc->queryFloat("t.g"), 0.0f);
    EXPECT_FLOAT_EQ(doc->queryFloat("t.none"), 0.0f);
    EXPECT_FALSE(doc->queryBool("t.none"));
    EXPECT_EQ(doc->queryInt("t.none"), 0);
}

TEST_F(KelpQueries, GetNodesMatchesTopLevelMeta) {
    const auto settings = doc->getNodes("[type:settings]");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->getIdentifier(), "general");
    // Keys are compared without regard to case, while values must match exactly, as the empty
    // result for Settings below shows. Spaces around keys and values are ignored.
    EXPECT_EQ(doc->getNodes("[TYPE:settings]"), settings);
    EXPECT_EQ(doc->getNodes("[ type : settings , n:general ]"), settings);
    EXPECT_TRUE(doc->getNodes("[type:Settings]").empty());
    EXPECT_TRUE(doc->getNodes("type:settings").empty());
    // Every criterion must hold: general has the right type but not the name other.
    EXPECT_TRUE(doc->getNodes("[type:settings, n:other]").empty());
    // Criteria without a value or without anything must not fail.
    EXPECT_EQ(doc->getNodes("[]").size(), 4u);
    EXPECT_EQ(doc->getNodes("[").size(), 4u);
    EXPECT_EQ(doc->getNodes("[type]").size(), 3u);  // the groups without a type
}

TEST_F(KelpQueries, SetValueChangesTheDocumentButNotTheCache) {
    // This query is what puts the 3 in the cache. Without it the query right after setValue would
    // find 5.
    EXPECT_EQ(doc->queryInt("general.retries"), 3);
    doc->setValue("general.retries", "5");
    EXPECT_EQ(doc->queryInt("general.retries"), 3);
    doc->resetCache();
    EXPECT_EQ(doc->queryInt("general.retries"), 5);

    try {
        // The part after the last dot is taken as a field of general, but general has a child of
        // that name. A group cannot be overwritten by text, so the call throws.
        doc->setValue("general.window", "x");
        FAIL() << "no error";
    } catch (const KelpFileException& e) {
        EXPECT_STREQ(e.what(), "Cannot set value for entire group 'general.window'");
    }
}

TEST_F(KelpQueries, SetValueWithADottedGroupNameAddsATopLevelGroup) {
    // setValue splits at the last dot: the group name is general.window and the field is width. It
    // does not walk down to the child window, finds no top-level group with that dotted name, and
    // adds one at index 4.
    doc->setValue("general.window.width", "800");
    ASSERT_EQ(doc->countGroups(), 5);
    const KelpGroup& added = doc->getGroupAtIndex(4);
    EXPECT_EQ(added.getIdentifier(), "general.window");
    EXPECT_EQ(added.getFieldString("width", -1, ""), "800");
    doc->resetCache();
    // A query splits at every dot, so it goes from general to its child window and still finds
    // 640, not the 800 in the added group.
    EXPECT_EQ(doc->queryString("general.window.width"), "640");
}

TEST_F(KelpQueries, SetValueWithoutADotAddsAStarGroupEveryTime) {
    // With no group part in the path, the field goes into a new group named *. The second call
    // does not reuse that group, so the count rises from 4 to 6 and each group holds its own
    // value.
    doc->setValue("loose", "1");
    doc->setValue("loose", "2");
    ASSERT_EQ(doc->countGroups(), 6);
    EXPECT_EQ(doc->getGroupAtIndex(4).getIdentifier(), "*");
    EXPECT_EQ(doc->getGroupAtIndex(5).getFieldString("loose", -1, ""), "2");
}

TEST_F(KelpQueries, SetValueOnANewGroupAndOnAnArrayGroup) {
    doc->setValue("fresh.key", "v");
    // At the top level an offset of -1 means the first array group; for children, in getChild, the
    // same -1 means the last one.
    doc->setValue("plugin.path", "c.dll");  // the first array group, found with offset -1
    doc->resetCache();
    EXPECT_EQ(doc->queryString("fresh.key"), "v");
    EXPECT_EQ(doc->queryString("plugin[0].path"), "c.dll");
    EXPECT_EQ(doc->queryString("plugin[1].path"), "b.dll");
}

TEST_F(KelpQueries, CachedResultsOutliveTheFieldsTheyCameFrom) {
    const KelpValue list = doc->query("general.exclude");
    KelpGroup* general = doc->getGroup("general", -1);
    // Appending through the group also changes the list held in the earlier result, because both
    // share one list: it grows from two values to three.
    general->addField("exclude", "dist", true);
    EXPECT_EQ(list.list().size(), 3u);  // the field's own list, not a copy
    general->removeField("exclude");
    general->removeField("retries");
    // The field is gone, but the path was queried before the removal, so the cache still answers
    // with the shared list.
    EXPECT_EQ(doc->query("general.exclude").list().size(), 3u);
    EXPECT_EQ(doc->queryString("general.retries"), "");  // never cached before the removal
    // The value held here keeps the list alive without the field that created it.
    EXPECT_EQ(list.list().back(), "dist");
}

TEST_F(KelpQueries, GroupsByIndexAndByName) {
    EXPECT_EQ(doc->countGroups(), 4);
    EXPECT_EQ(doc->getGroupAtIndex(0).getIdentifier(), "mod_path");
    // A bad index throws, whereas an unknown name in getGroup gives null; callers need a different
    // check for each.
    EXPECT_THROW(doc->getGroupAtIndex(4), std::out_of_range);
    EXPECT_THROW(doc->getGroupAtIndex(-1), std::out_of_range);
    // The returned pointers are the document's own groups, not copies, so comparing addresses is
    // enough.
    EXPECT_EQ(doc->getGroup("plugin", -1), doc->getGroups()[2].get());  // the first one
    EXPECT_EQ(doc->getGroup("plugin", 1), doc->getGroups()[3].get());
    EXPECT_EQ(doc->getGroup("plugin", -2), nullptr);
    EXPECT_EQ(doc->getGroup("general", 5), doc->getGroups()[1].get());
    EXPECT_EQ(doc->getGroup("General", -1), nullptr);  // names are case-sensitive
}

// The field v of a child, or "<none>" when there is no such child.
std::string ValueOf(const KelpGroup* child) {
    return child ? child->getFieldString("v", -1, "") : "<none>";
}

TEST(KelpGroupChildren, ArrayChildrenByOffset) {
    // The plain child d sits between the array children on purpose: offsets count children of the
    // same name, not positions in the list.
    auto doc = KelpFile::LoadFromString("[g]{[c*]{v=a;} [c*]{v=b;} [d]{v=x;} [c*]{v=c;}}");
    KelpGroup& g = doc->getGroupAtIndex(0);
    EXPECT_EQ(g.countChildren(), 4);
    EXPECT_EQ(ValueOf(g.getChild("c", -1)), "c");  // the last one
    EXPECT_EQ(ValueOf(g.getChild("c", 0)), "a");
    // The third c is the fourth child, at list position 3, but its offset is 2.
    EXPECT_EQ(ValueOf(g.getChild("c", 2)), "c");
    EXPECT_EQ(ValueOf(g.getChild("c", 3)), "<none>");
    EXPECT_EQ(ValueOf(g.getChild("c", -2)), "<none>");
    EXPECT_EQ(ValueOf(g.getChild("d", -2)), "x");
    EXPECT_EQ(ValueOf(g.getChild("e", -1)), "<none>");
    EXPECT_EQ(g.getChildren("c").size(), 3u);
    // An empty name does not filter, so d is included.
    EXPECT_EQ(g.getChildren("").size(), 4u);
    EXPECT_EQ(doc->queryString("g.c[1].v"), "b");
    // Without brackets a path does not choose an array child, although getChild with -1 does.
    EXPECT_EQ(doc->queryString("g.c.v"), "");
}

TEST(KelpGroupChildren, AStarAsTheLastOfThreeSegmentsTakesTheLastArrayChild) {
    auto doc = KelpFile::LoadFromString("[g]{[w]{[*]{v=1;} [*]{v=2;}}}");
    // Both children are array groups named *, so the name alone does not decide between them.
    const KelpValue last = doc->query("g.w.*");
    ASSERT_TRUE(last.isGroup());
    EXPECT_EQ(ValueOf(last.group()), "2");
    EXPECT_TRUE(doc->query("g.w.*.v").isNone());  // deeper down the star is an offset of -2
}

TEST(KelpGroupChildren, APathDownAVeryDeepDocumentIsWalkedWithoutRecursion) {
    const int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "[c]{";
    text += "x=1;" + std::string(depth, '}');
    auto doc = KelpFile::LoadFromString(text);
    std::string path;
    // Adds one segment per level, so path ends in a dot and needs one more name behind it.
    for (int i = 0; i < depth; ++i)
        path += "c.";
    EXPECT_EQ(doc->queryString(path + "x"), "1");
    EXPECT_TRUE(doc->query(path + "y").isNone());
    EXPECT_TRUE(doc->query(path + "c.x").isNone());  // one level too far
    // Cutting the trailing dot makes the last c the final segment, and the path then names the
    // innermost group itself.
    EXPECT_TRUE(doc->query(path.substr(0, path.size() - 1)).isGroup());
}

TEST(KelpGroupChildren, TheChildListIsLive) {
    KelpGroup group;
    // Held as a reference and read again after the additions. Copying it would make the size check
    // below fail.
    const auto& children = group.getChildren();
    EXPECT_TRUE(children.empty());
    group.addChild(std::make_unique<KelpGroup>());
    // A null child is ignored, so the list and the count stay at 1.
    group.addChild(nullptr);
    EXPECT_EQ(children.size(), 1u);
    EXPECT_EQ(group.countChildren(), 1);
}

TEST(KelpGroupChildren, AFieldHidesAChildOfTheSameName) {
    auto doc = KelpFile::LoadFromString("[g]{[w]{a=1;} w = plain;}");
    EXPECT_EQ(doc->queryString("g.w"), "plain");
    // The field wins just where w is the last segment. In the middle of a path a group is needed,
    // so the child is still reachable.
    EXPECT_EQ(doc->queryString("g.w.a"), "1");
}

TEST(KelpGroupFields, AddFieldAndRemoveField) {
    KelpGroup group;
    group.addField("b", "1", false);
    group.addField("a", "2", false);
    group.addField("b", "3", false);
    EXPECT_EQ(group.countFields(), 2);
    // Setting b again replaced its value but kept its place, so the names stay in the order of
    // first addition.
    EXPECT_EQ(group.getFieldNames(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(group.getFieldString("b", -1, ""), "3");

    // Here the star remains part of the stored name, so the field must be asked for as list*. The
    // loader behaves differently: it removes the star and stores a plain name.
    group.addField("list*", "x", false);  // the trailing star makes an array field
    group.addField("list*", "y", false);
    EXPECT_TRUE(group.fieldIsArray("list*"));
    EXPECT_FALSE(group.fieldIsArray("list"));
    EXPECT_FALSE(group.fieldIsArray("b"));
    EXPECT_FALSE(group.fieldIsArray("none"));
    EXPECT_EQ(group.getField("list*", -1, KelpValue()).list(), (KelpValue::List{"x", "y"}));
    EXPECT_EQ(group.getFieldString("list*", 1, "d"), "y");
    // The default d is used when the field does not exist. This field exists but yields no text
    // for the offset, and the result is empty text instead.
    EXPECT_EQ(group.getFieldString("list*", 2, "d"), "");   // past the values: none
    EXPECT_EQ(group.getFieldString("list*", -1, "d"), "");  // the list is no text
    EXPECT_EQ(group.getFieldString("missing", -1, "d"), "d");
    EXPECT_EQ(group.getFieldInt("missing", -1, 42), 42);
    EXPECT_EQ(group.getFieldInt("b", -1, 42), 3);
    EXPECT_EQ(group.countFields(), 3);

    group.removeField("a");
    // Removing a field that is already gone changes nothing: the count goes from 3 to 2 once.
    group.removeField("a");
    EXPECT_EQ(group.countFields(), 2);
    EXPECT_EQ(group.getFieldNames(), (std::vector<std::string>{"b", "list*"}));
    EXPECT_TRUE(group.getField("a", -1, KelpValue()).isNone());
}

TEST(KelpGroupFields, PlainFieldTurningIntoAnArray) {
    KelpGroup group;
    group.addField("f", "plain", false);
    // Turning a plain field into an array discards the old value instead of making it the first
    // element, and the field is replaced, not added beside the old one.
    group.addField("f", "first", true);
    EXPECT_EQ(group.countFields(), 1);
    EXPECT_TRUE(group.fieldIsArray("f"));
    EXPECT_EQ(group.getField("f", -1, KelpValue()).list(), (KelpValue::List{"first"}));
}

TEST(KelpFieldValues, PlainAndArrayOffsets) {
    const KelpField plain = KelpField::Create("p", "v", false);
    EXPECT_EQ(plain.getName(), "p");
    EXPECT_FALSE(plain.isArray());
    // A plain field returns its value for any offset, even -2; a field without a value returns
    // none.
    EXPECT_EQ(plain.getValue(-2).text(), "v");
    EXPECT_EQ(plain.getValue(9).text(), "v");
    EXPECT_TRUE(KelpField().getValue(0).isNone());

    KelpField array = KelpField::Create("a", "0", true);
    array.addToArray("1");
    EXPECT_TRUE(array.isArray());
    // For an array, -1 stands for the whole list and an offset from 0 picks one value. Offset 2 is
    // past the two values and gives none.
    EXPECT_EQ(array.getValue(-1).list().size(), 2u);
    EXPECT_EQ(array.getValue(1).text(), "1");
    EXPECT_TRUE(array.getValue(2).isNone());
}

TEST(KelpGroupIdentifier, PlainAndMetaHeaders) {
    struct Case {
        const char* header;
        const char* identifier;
    };
    // A header without colon or comma is the identifier as it stands. Otherwise it is a list of
    // key:value entries separated by commas or semicolons, and the identifier comes from n, the
    // last one if it is repeated. A header such as a,b has no n, so its identifier is empty rather
    // than the header text.
    const Case cases[] = {
        {"", "*"},
        {"plain name", "plain name"},
        {"n:general, type:settings", "general"},
        {"N:upper", "upper"},
        {"n : spaced ; t:x", "spaced"},
        {"n:first,n:second", "second"},
        {"type:x", ""},
        {"a,b", ""},
        {"n:a:b", "a"},
    };
    for (const Case& c : cases) {
        KelpGroup group;
        group.setIdentifier(c.header);
        EXPECT_EQ(group.getIdentifier(), c.identifier) << c.header;
    }
    KelpGroup group;
    // The key is lower-cased when a header is parsed, but the value keeps its case.
    group.setIdentifier("n:g; Type:Settings");
    EXPECT_EQ(group.getMeta("type"), "Settings");
    EXPECT_EQ(group.getMeta("TYPE"), "Settings");
    EXPECT_EQ(group.getMeta("missing"), "");
    group.setMeta("Mixed", "v");  // stored as given, while lookups lower-case the key
    EXPECT_EQ(group.getMeta("Mixed"), "");
    // A key passed to setMeta must be in lower case already, or getMeta cannot find it.
    group.setMeta("lower", "w");
    EXPECT_EQ(group.getMeta("LOWER"), "w");
}

TEST(KelpFileUtil, Segments) {
    EXPECT_EQ(KelpFile_Util::GetName("plugin[1]"), "plugin");
    EXPECT_EQ(KelpFile_Util::GetName("plugin"), "plugin");
    EXPECT_EQ(KelpFile_Util::GetName("[1]"), "");
    EXPECT_EQ(KelpFile_Util::GetOffset("plugin"), KelpGroup::INVALID_OFFSET);
    EXPECT_EQ(KelpFile_Util::GetOffset("p[1]"), 1);
    EXPECT_EQ(KelpFile_Util::GetOffset("p[ 12 ]"), 12);
    // The number takes the same $ prefix as typed queries, so $10 is 16.
    EXPECT_EQ(KelpFile_Util::GetOffset("p[$10]"), 16);
    EXPECT_EQ(KelpFile_Util::GetOffset("p[*]"), 0);
    // A negative number is turned into -2, so -1, which the group lookups treat as first or last,
    // cannot be written in a path.
    EXPECT_EQ(KelpFile_Util::GetOffset("p[-1]"), -2);
    EXPECT_EQ(KelpFile_Util::GetOffset("p[3"), 3);
    EXPECT_TRUE(KelpFile_Util::HasOffset("p[3"));
    EXPECT_FALSE(KelpFile_Util::HasOffset("p"));
    // The first segment is dropped and the rest joined with dots, brackets included, which gives
    // the path to hand on to a child. With a single segment nothing is left.
    EXPECT_EQ(KelpFile_Util::AssembleQuery({"a"}), "");
    EXPECT_EQ(KelpFile_Util::AssembleQuery({"a", "b[1]", "c"}), "b[1].c");
}

}  // namespace
