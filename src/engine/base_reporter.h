// The base of every reporter: it receives the offenses, keeps them in the order received and
// grouped by file path, and offers the hooks through which the runner reports progress.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"
#include "engine/offense.h"

class SourceFile;

class BaseReporter : public Object {
  public:
    // Owns every offense, in the order received.
    std::vector<std::unique_ptr<Offense>> _reportedOffenses;
    // The same offenses by file path (exact byte order of the paths), each list in received order.
    std::map<std::string, std::vector<Offense*>> _fileOffenses;

    virtual bool hidesBanner() const { return false; }
    bool fileHasOffenses(const std::string& path) const { return _fileOffenses.count(path) != 0; }

    virtual int beforeScan(const std::vector<std::string>& files);
    virtual int afterScan();
    virtual int beforeFileScan(const std::string& path);
    virtual int afterFileScan(const std::string& path);

    // Records the offense under file.path (the offense's own file is not consulted).
    virtual int addFileOffense(const SourceFile& file, std::unique_ptr<Offense> offense);
    // Shortcut for an offense without a mark (length 0).
    int reportOffense(const SourceFile& file, int line, int column, std::string message,
                      int severity, std::string excerpt);
};
