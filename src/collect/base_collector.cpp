/*
 * Stores the inputs and root unchecked and returns the collector for chaining; setFiles after
 * addPath drops the paths added earlier.
 */
#include "collect/base_collector.h"

BaseCollector& BaseCollector::setFiles(std::vector<std::string> files) {
    _files = std::move(files);
    return *this;
}

BaseCollector& BaseCollector::setRoot(std::string root) {
    _root = std::move(root);
    return *this;
}

BaseCollector& BaseCollector::addPath(std::string path) {
    _files.push_back(std::move(path));
    return *this;
}
