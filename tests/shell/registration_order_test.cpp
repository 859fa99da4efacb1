// The real registration: which types are found, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/type_registry.h"
#include "shell/app_types.h"

namespace {

std::vector<std::string> namesOf(const std::vector<TTypeId*>& types) {
    std::vector<std::string> names;
    for (const TTypeId* t : types)
        names.push_back(t->Name());
    return names;
}

TEST(RegistrationOrderTest, SerializersComeInTheOrderTheyAreAsked) {
    registerAllTypes();
    EXPECT_EQ(namesOf(TTypeId::ForName("File_ConfigSerializer")->DerivedTypes()),
              (std::vector<std::string>{"IniConfigSerializer", "KelpConfigSerializer"}));
    // Rules are declared in their catalogue, not in the type registry.
    EXPECT_EQ(TTypeId::ForName("Style_SpaceAfterCommaRule"), nullptr);
}

}  // namespace
