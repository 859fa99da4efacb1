// A console sink that keeps what the writers send, for tests: installed for as long as it lives,
// it records the bytes, every colour change and every flush. With `terminal` set it also puts
// each colour change into the text as the ANSI sequence a terminal would receive.
#pragma once

#include <string>
#include <vector>

#include "reporting/console_sink.h"

class ConsoleCapture : public ConsoleSink {
  public:
    explicit ConsoleCapture(bool terminal = false)
        : terminal(terminal), _previous(ConsoleSink::Install(this)) {}
    ~ConsoleCapture() override { ConsoleSink::Install(_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    void write(std::string_view bytes) override { text.append(bytes); }
    void flush() override { ++flushes; }
    void setAttribute(int attribute) override {
        attributes.push_back(attribute);
        if (terminal) text += AnsiSequence(attribute);
    }
    bool isTerminal() const override { return terminal; }

    // Forgets what was recorded so far.
    void clear() {
        text.clear();
        attributes.clear();
        flushes = 0;
    }

    bool terminal;
    std::string text;
    std::vector<int> attributes;
    int flushes = 0;

  private:
    ConsoleSink* _previous;
};
