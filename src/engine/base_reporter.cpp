#include "engine/base_reporter.h"

#include "lexer/source_file.h"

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

int BaseReporter::addFileOffense(const SourceFile& file, std::unique_ptr<Offense> offense) {
    _fileOffenses[file.path].push_back(offense.get());
    _reportedOffenses.push_back(std::move(offense));
    return 0;
}

int BaseReporter::reportOffense(const SourceFile& file, int line, int column, std::string message,
                                int severity, std::string excerpt) {
    auto offense = Offense::Create(&file, std::move(message), severity);
    offense->_line = line;
    offense->_column = column;
    offense->_excerpt = std::move(excerpt);
    return addFileOffense(file, std::move(offense));
}
