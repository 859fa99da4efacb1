// The sink of --output: while it lives, the console writers write into a file that is put in
// place completely or not at all. Colours reach the file only when they were asked for whatever
// the output is (--color=always, FORCE_COLOR); a file is never a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/output_file.h"
#include "reporting/console_sink.h"

class ReportFile : public ConsoleSink {
  public:
    // Creates the file's temporary twin and installs the sink; `shownName` is how errors name it.
    // Throws OutputError when the file cannot be created.
    ReportFile(std::string path, std::string shownName);
    // Uninstalls the sink; a report never committed leaves no file behind.
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    void write(std::string_view bytes) override;
    void flush() override {}
    void setAttribute(int attribute) override;
    bool isPlain() const override { return !ConsoleSink::Colour().value_or(false); }
    std::string failure() const override { return _file.failure(); }

    // Puts the report in place; throws OutputError when any write, the flush or the rename
    // failed.
    void commit();

  private:
    [[noreturn]] void raise() const;

    OutputFile _file;
    std::string _shownName;
    ConsoleSink* _previous = nullptr;
};
