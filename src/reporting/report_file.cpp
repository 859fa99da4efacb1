/*
 * Sends console output into a file for as long as the object lives and turns the file's recorded
 * failures into exceptions.
 */
#include "reporting/report_file.h"

#include "core/errors.h"

ReportFile::ReportFile(std::string path, std::string shownName)
    : _file(std::move(path)), _shownName(std::move(shownName)) {
    if (!_file.open()) raise();
    // Installed only once the file is open: a constructor that throws runs no destructor, so
    // nothing would put the previous sink back.
    _previous = ConsoleSink::Install(this);
}

ReportFile::~ReportFile() {
    ConsoleSink::Install(_previous);
}

void ReportFile::write(std::string_view bytes) {
    _file.write(bytes);
}

void ReportFile::setAttribute(int attribute) {
    if (ConsoleSink::Colour().value_or(false)) _file.write(AnsiSequence(attribute));
}

void ReportFile::commit() {
    if (!_file.commit()) raise();
}

void ReportFile::raise() const {
    throw OutputError::Create(_shownName, _file.failure());
}
