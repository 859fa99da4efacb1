#include "reporting/console_sink.h"

#include "platform/console.h"

namespace {

std::optional<bool> s_colour;

class StdoutSink : public ConsoleSink {
  public:
    void write(std::string_view bytes) override { Console::WriteStdout(bytes); }
    // Flushing matters only where someone watches the text appear; a file or a pipe gets the
    // same bytes in the same order from the stream's own buffering, without a system call for
    // every write.
    void flush() override {
        if (_terminal) Console::FlushStdout();
    }
    void setAttribute(int attribute) override {
        // A file or a pipe gets the text alone, never a control byte, unless colours were asked
        // for whatever the output is.
        if (!s_colour.value_or(_terminal)) return;
        if (Console::USES_TEXT_ATTRIBUTES && _terminal)
            Console::SetTextAttribute(attribute);
        else
            Console::WriteStdout(AnsiSequence(attribute));
    }
    bool isTerminal() const override { return _terminal; }
    bool isPlain() const override { return !s_colour.value_or(_terminal); }
    std::string failure() const override { return Console::StdoutFailure(); }

  private:
    const bool _terminal = Console::StdoutIsTerminal();
};

class NullSink : public ConsoleSink {
  public:
    void write(std::string_view) override {}
    void flush() override {}
    void setAttribute(int) override {}
    bool isPlain() const override { return true; }
};

ConsoleSink* s_installed = nullptr;
bool s_muted = false;

// Console attribute bits (blue 1, green 2, red 4) to the ANSI colour index (red 1, green 2,
// blue 4).
int ansiIndex(int bits) {
    return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
}

}  // namespace

ConsoleSink& ConsoleSink::Current() {
    static NullSink muted;
    static StdoutSink standardOutput;
    if (s_muted) return muted;
    if (s_installed) return *s_installed;
    return standardOutput;
}

bool ConsoleSink::PlainStdout() {
    return !s_muted && !s_installed && !Current().isTerminal() && !s_colour.value_or(false);
}

ConsoleSink* ConsoleSink::Install(ConsoleSink* sink) {
    ConsoleSink* previous = s_installed;
    s_installed = sink;
    return previous;
}

void ConsoleSink::SetMuted(bool muted) {
    s_muted = muted;
}

bool ConsoleSink::IsMuted() {
    return s_muted;
}

void ConsoleSink::SetColour(std::optional<bool> colour) {
    s_colour = colour;
}

std::optional<bool> ConsoleSink::Colour() {
    return s_colour;
}

std::string ConsoleSink::AnsiSequence(int attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x0F;
    int fg = 39;
    if (foreground != 7) fg = ((foreground & 8) ? 90 : 30) + ansiIndex(foreground);
    const int bg = background == 0 ? 49 : 40 + ansiIndex(background);
    return "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}
