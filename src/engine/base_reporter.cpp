#include "engine/base_reporter.h"

int BaseReporter::beforeScan(const std::vector<std::string>&) {
    return 0;
}
int BaseReporter::afterScan() {
    return 0;
}
int BaseReporter::beforeFileScan(const std::string&) {
    return 0;
}
int BaseReporter::afterFileScan(const std::string&) {
    return 0;
}

int BaseReporter::addOffense(std::unique_ptr<Offense> offense) {
    if (_countOnly) {
        if (!offense->corrected) ++_countedOffenses;
        return 0;
    }
    if (!_lastList || !offense->file || offense->file != _lastFile) {
        _lastList = &_fileOffenses[offense->path()];
        _lastFile = offense->file;
    }
    _lastList->push_back(offense.get());
    _reportedOffenses.push_back(std::move(offense));
    return 0;
}

void BaseReporter::addWithheldOffense(std::unique_ptr<Offense> offense) {
    _withheldByFile[offense->path()].push_back(offense.get());
    _withheld.push_back(std::move(offense));
}

std::string BaseReporter::listFile(std::vector<std::unique_ptr<Offense>>&) const {
    return {};
}

void BaseReporter::addListedFile(const std::string& path, std::string, std::size_t count,
                                 std::size_t uncorrected) {
    if (count == 0) return;
    _listedCount += count;
    _listedUncorrected += uncorrected;
    _listedAny = true;
    _lastListed = path;
}

std::size_t BaseReporter::uncorrectedCount() const {
    std::size_t count = _countedOffenses + _listedUncorrected;
    for (const auto& offense : _reportedOffenses)
        if (!offense->corrected) ++count;
    return count;
}
