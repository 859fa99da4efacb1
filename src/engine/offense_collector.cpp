/*
 * Keeps offenses in arrival order and groups them by path lazily: each request files only those
 * added since the last.
 */
#include "engine/offense_collector.h"

void OffenseCollector::addOffense(std::unique_ptr<Offense> offense) {
    _offenses.push_back(std::move(offense));
}

const std::map<std::string, std::vector<Offense*>>& OffenseCollector::fileOffenses() const {
    for (; _grouped < _offenses.size(); ++_grouped)
        _fileOffenses[_offenses[_grouped]->path()].push_back(_offenses[_grouped].get());
    return _fileOffenses;
}

std::vector<std::unique_ptr<Offense>> OffenseCollector::take() {
    // The map points at offenses the caller will now own, so it is emptied with its counter.
    _fileOffenses.clear();
    _grouped = 0;
    return std::move(_offenses);
}
