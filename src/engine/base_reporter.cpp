/*
 * Gives reporters empty default steps, so that a subclass overrides just what it needs, and moves
 * offenses into the collecting reporter.
 */
#include "engine/base_reporter.h"

void BaseReporter::setRuleNames(const std::vector<std::string>&) {}
void BaseReporter::prepareScan() {}
void BaseReporter::beforeScan(const std::vector<std::string>&) {}
std::string BaseReporter::renderFile(const FileReport&) const {
    return {};
}
void BaseReporter::addFile(FileReport&, std::string) {}
void BaseReporter::afterScan(const RunResult&) {}

void CollectingReporter::addFile(FileReport& file, std::string) {
    // Moving leaves null pointers in the report's lists; entries already null are skipped.
    for (auto& offense : file.offenses)
        if (offense) addOffense(std::move(offense));
    for (auto& offense : file.withheld)
        if (offense) _withheld.push_back(std::move(offense));
}
