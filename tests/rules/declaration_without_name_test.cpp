// A declaration keyword with no name after it on its line declares nothing that a naming rule
// could judge: the keyword alone, before a comment, or with its name on the next line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rule_harness.h"
#include "rules/style_field_name_prefix_rule.h"
#include "rules/style_private_field_name_case_prefix_rule.h"
#include "rules/style_type_method_name_case_rule.h"
#include "rules/style_type_name_prefix_rule.h"
#include "rules/style_uppercase_constants_rule.h"

namespace {

TEST(DeclarationWithoutName, IsNoNamingOffense) {
    Style_UppercaseConstantsRule constants;
    Style_TypeNamePrefixRule types;
    Style_FieldNamePrefixRule fields;
    Style_PrivateFieldNameCasePrefixRule privateFields;
    Style_TypeMethodNameCaseRule methods;
    const std::vector<BaseRule*> rules{&constants, &types, &fields, &privateFields, &methods};
    for (const char* source :
         {"Const\n", "Const\nfoo = 1\n", "Type\nEnd Type\n", "Type 'Foo\nEnd Type\n",
          "Type\nFoo\nEnd Type\n", "Field\n", "Field\n_Speed:Int\n", "Field\nm_x:Int\n",
          "Method\nEnd Method\n", "Method\nUpdate()\n", "Function\nEnd Function\n", "Const"}) {
        EXPECT_EQ(runRules(source, rules), std::vector<Found>{}) << source;
    }
    // With the name on the keyword's line each rule still judges it.
    EXPECT_EQ(
        runRules("Const foo = 1\nType Foo\nField _Speed, m_x\nField m_y\nMethod Draw()\n", rules)
            .size(),
        5u);
}

}  // namespace
