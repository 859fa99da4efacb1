// Where a rule's offenses go while a file is inspected, and what a caller that wants the offense
// objects themselves (the language server, a test) reads them from: kept in the order received,
// and grouped by file path when asked.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/offense.h"

class OffenseCollector {
  public:
    virtual ~OffenseCollector() = default;

    void addOffense(std::unique_ptr<Offense> offense);
    // Every offense, in the order received.
    const std::vector<std::unique_ptr<Offense>>& offenses() const { return _offenses; }
    std::size_t offenseCount() const { return _offenses.size(); }
    // The offenses by file path (exact byte order of the paths), each list in received order;
    // made on request, so that collecting costs one pointer an offense.
    const std::map<std::string, std::vector<Offense*>>& fileOffenses() const;
    bool fileHasOffenses(const std::string& path) const { return fileOffenses().count(path) != 0; }
    // Hands over every offense, in the order received, and forgets them.
    std::vector<std::unique_ptr<Offense>> take();

  private:
    std::vector<std::unique_ptr<Offense>> _offenses;
    // fileOffenses() as made for the first `_grouped` offenses.
    mutable std::map<std::string, std::vector<Offense*>> _fileOffenses;
    mutable std::size_t _grouped = 0;
};
