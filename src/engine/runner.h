// The inspection loop: announces the scan to the reporter, has the parser inspect each source
// file in turn and tells the reporter when each file and the whole scan are done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object.h"
#include "engine/bmx_parser.h"

class BaseReporter;
class BaseRule;

class Runner : public Object {
  public:
    BaseReporter* _reporter = nullptr;  // not owned
    std::vector<std::string> _sources;
    std::vector<BaseRule*> _enabledRules;  // not owned; disabled ones are skipped by the parser

    Runner& setReporter(BaseReporter* reporter);
    Runner& setSources(std::vector<std::string> sources);
    Runner& setEnabledRules(std::vector<BaseRule*> rules);
    int execute();
};
