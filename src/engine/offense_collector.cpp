#include "engine/offense_collector.h"

void OffenseCollector::addOffense(std::unique_ptr<Offense> offense) {
    if (!_lastList || !offense->file || offense->file != _lastFile) {
        _lastList = &_fileOffenses[offense->path()];
        _lastFile = offense->file;
    }
    _lastList->push_back(offense.get());
    _offenses.push_back(std::move(offense));
}

std::vector<std::unique_ptr<Offense>> OffenseCollector::take() {
    _fileOffenses.clear();
    _lastFile.reset();
    _lastList = nullptr;
    return std::move(_offenses);
}
