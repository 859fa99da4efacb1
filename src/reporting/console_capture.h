// A console sink that keeps what the writers send, for tests: installed for as long as it lives,
// it records the bytes, every colour change and every flush. With `terminal` set it also puts
// each colour change into the text as the ANSI sequence a terminal would receive.
#pragma once

#include <string>
#include <vector>

#include "reporting/console_sink.h"

class ConsoleCapture : public ConsoleSink {
  public:
    explicit ConsoleCapture(bool terminal = false);
    ~ConsoleCapture() override;
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    void write(std::string_view bytes) override;
    void flush() override;
    void setAttribute(int attribute) override;

    // Forgets what was recorded so far.
    void clear();

    bool terminal;
    std::string text;
    std::vector<int> attributes;
    int flushes = 0;

  private:
    ConsoleSink* _previous;
};
