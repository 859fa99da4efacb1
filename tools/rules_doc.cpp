// Writes docs/rules.md from the rule catalogue: `make docs` runs it after a change to a rule's
// entry, and a test fails while the committed page differs from what it writes.
#include <cstdio>
#include <fstream>

#include "rules/rule_documentation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: knurl_rules_doc OUTPUT\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << RulesMarkdown();
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
