/*
 * Checks a run-time type registry through a few test types: lookup by name, the order of derived
 * types, meta data, object creation, and fields read and written as text. The fixture's SetUp
 * registers the types before each test body, and a guard turns the later calls into no-ops, so the
 * tests share one registry and do not depend on which runs first. Each test fetches its types by
 * name and compares TTypeId pointers directly. Fields are set on objects local to a test, so no
 * value carries over.
 */
#include "core/type_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A small hierarchy registered once, in a known order: Animal <- (Dog, Cat), Dog <- Puppy.
struct Animal : Object {
    int32_t legs = 4;
    std::string name;
    uint8_t flag = 0;
};
// The fields cover several widths and kinds, so that the conversion test can show where each one
// cuts off a number that is too large.
struct Dog : Animal {
    int16_t bark = 0;
    int64_t big = 0;
    double weight = 0;
    float height = 0;
    // The capital is deliberate input for the sorting test: by plain byte order "Zeta" would come
    // before "alpha", by lower-case order it comes last.
    std::string Zeta;
    std::string alpha;
    std::vector<std::string> toys;
};
struct Cat : Animal {};
struct Puppy : Dog {};
struct Shape : Object {
    virtual ~Shape() = default;
    // The pure virtual method makes the type abstract, which is what the NewObject test needs to
    // see creation fail.
    virtual int area() const = 0;
};

void registerTestTypes() {
    // SetUp runs before every test while the registry lives on, so without this guard the types
    // would be added again each time.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();
    r.add<Animal>("TestAnimal", R"(name="a b" kind=beast)")
        .field("name", &Animal::name)
        .field("Legs", &Animal::legs)
        .field("flag", &Animal::flag);
    // The meta data has no "=", yet registering it is accepted; the error appears only when a key
    // is looked up.
    r.add<Dog, Animal>("TestDog", "broken")
        .field("Zeta", &Dog::Zeta)
        .field("bark", &Dog::bark, R"(Description="Says it")")
        .field("alpha", &Dog::alpha)
        .field("big", &Dog::big)
        .field("weight", &Dog::weight)
        .field("height", &Dog::height)
        .field("toys", &Dog::toys);
    // Must stay after TestDog, because the order of these calls is the order DerivedTypes is
    // expected to give.
    r.add<Cat, Animal>("TestCat");
    r.add<Puppy, Dog>("TestPuppy");
    r.add<Shape>("TestShape");
}

class TypeRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { registerTestTypes(); }
};

TEST_F(TypeRegistryTest, ForNameIgnoresLetterCase) {
    TTypeId* dog = TTypeId::ForName("TestDog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(TTypeId::ForName("testdog"), dog);
    EXPECT_EQ(TTypeId::ForName("TESTDOG"), dog);
    EXPECT_EQ(dog->Name(), "TestDog");
    EXPECT_EQ(TTypeId::ForName("NoSuchType"), nullptr);
}

TEST_F(TypeRegistryTest, ForObjectGivesTheExactType) {
    Puppy puppy;
    // Looking through a base reference shows that the object's run-time type decides, not the type
    // of the expression.
    const Animal& asAnimal = puppy;
    EXPECT_EQ(TTypeId::ForObject(asAnimal), TTypeId::ForName("TestPuppy"));
    EXPECT_EQ(TTypeId::Of<Dog>(), TTypeId::ForName("TestDog"));
}

TEST_F(TypeRegistryTest, DerivedTypesFollowRegistrationOrder) {
    const auto& derived = TTypeId::ForName("TestAnimal")->DerivedTypes();
    // Only direct children are listed: TestPuppy is missing here, although ExtendsType below
    // follows the chain from it through TestDog to TestAnimal.
    ASSERT_EQ(derived.size(), 2u);
    EXPECT_EQ(derived[0]->Name(), "TestDog");
    EXPECT_EQ(derived[1]->Name(), "TestCat");
    EXPECT_TRUE(TTypeId::ForName("TestCat")->DerivedTypes().empty());
    EXPECT_TRUE(TTypeId::ForName("TestPuppy")->ExtendsType(TTypeId::ForName("TestAnimal")));
    EXPECT_FALSE(TTypeId::ForName("TestCat")->ExtendsType(TTypeId::ForName("TestDog")));
}

TEST_F(TypeRegistryTest, MetaDataLookups) {
    TTypeId* animal = TTypeId::ForName("TestAnimal");
    EXPECT_EQ(animal->MetaData("name"), "a b");
    EXPECT_EQ(animal->MetaData("kind"), "beast");
    EXPECT_EQ(animal->MetaData("absent"), "");
    // An empty key asks for the whole text as registered, without splitting it into pairs, which
    // is why "broken" can be read this way below.
    EXPECT_EQ(animal->MetaData(""), R"(name="a b" kind=beast)");
    // Meta data is not inherited: TestAnimal has a "name", its child TestCat answers with an empty
    // string.
    EXPECT_EQ(TTypeId::ForName("TestCat")->MetaData("name"), "");
    EXPECT_EQ(TTypeId::ForName("TestDog")->MetaData(""), "broken");
    try {
        TTypeId::ForName("TestDog")->MetaData("broken");
        FAIL() << "a pair without = must raise";
    } catch (const PlainTextError& e) {
        EXPECT_STREQ(e.what(), "Malformed meta data");
    }
}

TEST_F(TypeRegistryTest, NewObjectMakesInstancesOrRaises) {
    auto made = TTypeId::ForName("TestPuppy")->NewObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Puppy*>(made.get()), nullptr);
    try {
        TTypeId::ForName("TestShape")->NewObject();
        FAIL() << "an abstract type cannot be created";
    } catch (const PlainTextError& e) {
        EXPECT_STREQ(e.what(), "Unable to create new object");
    }
}

TEST_F(TypeRegistryTest, EnumFieldsListsBaseFieldsThenOwnByLowerCaseName) {
    std::vector<std::string> names;
    for (const TField* f : TTypeId::ForName("TestPuppy")->EnumFields())
        names.push_back(f->Name());
    // The first three come from Animal, the rest from Dog; Puppy adds none. Sorting starts afresh
    // for each type, so "alpha" follows "name".
    const std::vector<std::string> expected = {"flag", "Legs",   "name", "alpha",  "bark",
                                               "big",  "height", "toys", "weight", "Zeta"};
    EXPECT_EQ(names, expected);
}

TEST_F(TypeRegistryTest, FindFieldIgnoresCaseAndSearchesBaseTypes) {
    TTypeId* puppy = TTypeId::ForName("TestPuppy");
    ASSERT_NE(puppy->FindField("LEGS"), nullptr);
    EXPECT_EQ(puppy->FindField("LEGS")->Name(), "Legs");
    EXPECT_EQ(puppy->FindField("zeta")->Name(), "Zeta");
    EXPECT_EQ(puppy->FindField("nothing"), nullptr);
    EXPECT_EQ(puppy->FindField("bark")->MetaData("Description"), "Says it");
    EXPECT_EQ(puppy->FindField("bark")->MetaData(""), R"(Description="Says it")");
}

TEST_F(TypeRegistryTest, SetConvertsTextByTheFieldsType) {
    struct Case {
        const char* field;
        const char* text;
        const char* expected;
    };
    // Numbers are read up to the first character that does not fit, with "$" for hexadecimal and
    // "%" for binary. Too large a value keeps its low bits: 4294967297 is 2^32 + 1 and leaves 1 in
    // 32 bits, 257 leaves 1 in 8 bits, 65537 leaves 1 in 16 bits. Strings keep their blanks.
    const Case cases[] = {
        {"Legs", "12abc", "12"},
        {"Legs", "$ff", "255"},
        {"Legs", "%101", "5"},
        {"Legs", "", "0"},
        {"Legs", "-5", "-5"},
        {"Legs", "  +7", "7"},
        {"Legs", "yes", "0"},
        {"Legs", "4294967297", "1"},
        {"flag", "257", "1"},
        {"flag", "2", "2"},
        {"bark", "65537", "1"},
        {"bark", "-1", "-1"},
        {"big", "$7fffffffffffffff", "9223372036854775807"},
        {"weight", "2.5kg", "2.500000"},
        {"height", "-0.25", "-0.250000"},
        {"weight", "", "0.000000"},
        {"name", "  Rex ", "  Rex "},
    };
    for (const Case& c : cases) {
        // A fresh object per case: Legs starts at 4, so a "0" read back proves that the text was
        // really stored.
        Dog dog;
        const TField* field = TTypeId::ForName("TestDog")->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        field->Set(dog, c.text);
        EXPECT_EQ(field->Get(dog), c.expected) << c.field << " <- \"" << c.text << "\"";
    }
}

TEST_F(TypeRegistryTest, ObjectFieldsAndForeignObjectsRaiseError) {
    Dog dog;
    Cat cat;
    const TField* toys = TTypeId::ForName("TestDog")->FindField("toys");
    EXPECT_EQ(toys->Kind(), FieldKind::Object);
    EXPECT_THROW(toys->Set(dog, "ball"), PlainTextError);
    const TField* bark = TTypeId::ForName("TestDog")->FindField("bark");
    // A Cat is an Animal but no Dog, so it has no bark to write to; the call must raise instead of
    // touching the object.
    EXPECT_THROW(bark->Set(cat, "1"), PlainTextError);
}

}  // namespace
