// What the modules and files a file imports declare, as far as a name the file reads but never
// declares may come from there. Every file imports brl.blitz; one without a `Framework` line
// imports every brl and pub module too; and each import brings what it imports in turn.
#pragma once

#include <string>

namespace semantic {

class ImportedNames {
  public:
    virtual ~ImportedNames() = default;
    // Whether every file the imports reach was found, read and parsed: only then does a name
    // that none declares come from nowhere.
    virtual bool complete() const = 0;
    // Whether one of them declares `key` (a NameKey) where the importer sees it: a function,
    // global, constant or type outside `Private`, or one of an Extern block.
    virtual bool declares(const std::string& key) const = 0;
};

}  // namespace semantic
