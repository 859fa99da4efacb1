// Where a rule's offenses go while a file is inspected, and what a caller that wants the offense
// objects themselves (the language server, a test) reads them from: kept in the order received
// and grouped by file path.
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
    // The offenses by file path (exact byte order of the paths), each list in received order.
    const std::map<std::string, std::vector<Offense*>>& fileOffenses() const {
        return _fileOffenses;
    }
    bool fileHasOffenses(const std::string& path) const { return _fileOffenses.count(path) != 0; }
    // Hands over every offense, in the order received, and forgets them.
    std::vector<std::unique_ptr<Offense>> take();

  private:
    std::vector<std::unique_ptr<Offense>> _offenses;
    std::map<std::string, std::vector<Offense*>> _fileOffenses;
    // The list the last offense went to: a file's offenses arrive together.
    std::shared_ptr<const SourceInfo> _lastFile;
    std::vector<Offense*>* _lastList = nullptr;
};
