// The inspection loop: announces the scan to the reporter, has the parser inspect each source
// file in turn and tells the reporter when each file and the whole scan are done.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"

class BaseReporter;
class BaseRule;
class OffenseFilter;

class Runner : public Object {
  public:
    Runner& setReporter(BaseReporter* reporter);
    Runner& setSources(std::vector<std::string> sources);
    // Disabled rules are skipped by the parser.
    Runner& setEnabledRules(std::vector<BaseRule*> rules);
    // Each file's offenses pass through the filters, in order of addition (not owned).
    Runner& addFilter(OffenseFilter* filter);
    // Inspects every source; the number of files that could not be read.
    int execute();

  private:
    BaseReporter* _reporter = nullptr;  // not owned
    std::vector<std::string> _sources;
    std::vector<BaseRule*> _enabledRules;  // not owned
    std::vector<OffenseFilter*> _filters;  // not owned
};
