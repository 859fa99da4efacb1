#include "engine/runner.h"

#include "engine/base_reporter.h"
#include "engine/bmx_parser.h"

Runner& Runner::setReporter(BaseReporter* reporter) {
    _reporter = reporter;
    return *this;
}

Runner& Runner::setSources(std::vector<std::string> sources) {
    _sources = std::move(sources);
    return *this;
}

Runner& Runner::addSourceText(std::string path, std::string text) {
    _sources.push_back(path);
    _texts[std::move(path)] = std::move(text);
    return *this;
}

Runner& Runner::setEnabledRules(std::vector<BaseRule*> rules) {
    _enabledRules = std::move(rules);
    return *this;
}

Runner& Runner::addFilter(OffenseFilter* filter) {
    if (filter) _filters.push_back(filter);
    return *this;
}

int Runner::execute() {
    BmxParser parser;
    parser.addRules(_enabledRules).setReporter(_reporter);
    for (OffenseFilter* filter : _filters)
        parser.addFilter(filter);
    int unreadable = 0;
    _reporter->beforeScan(_sources);
    for (const std::string& path : _sources) {
        _reporter->beforeFileScan(path);
        if (const auto given = _texts.find(path); given != _texts.end())
            parser.inspectText(path, given->second);
        else if (!parser.parse(path))
            ++unreadable;
        _reporter->afterFileScan(path);
    }
    _reporter->afterScan();
    return unreadable;
}
