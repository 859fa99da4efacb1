// Where the console writers send their bytes and colour changes. The process writes to standard
// output; a test installs its own sink to see exactly what would have reached the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ConsoleSink {
  public:
    virtual ~ConsoleSink() = default;

    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;
    // A colour change: a console character attribute, foreground in bits 0-3 (blue 1, green 2,
    // red 4, intensity 8) and background in bits 4-7.
    virtual void setAttribute(int attribute) = 0;
    // Whether the bytes reach a person's terminal, where control bytes from a file must not
    // pass raw (they could retitle the window or clear the screen).
    virtual bool isTerminal() const { return false; }
    // Whether markup written here has no effect but that its codes vanish (no colour is shown):
    // then a writer may write plain text in its place.
    virtual bool isPlain() const { return false; }
    // The first failure to write or flush, in the system's words; "" while every write succeeded.
    virtual std::string failure() const { return {}; }

    // The sink the writers use now: nothing while muted, else the installed sink, else standard
    // output (colours as console attributes on Windows, as ANSI sequences on a terminal
    // elsewhere, and not at all when standard output is a file or a pipe).
    static ConsoleSink& Current();
    // Makes `sink` the writers' sink (nullptr: standard output again); returns the previous one.
    static ConsoleSink* Install(ConsoleSink* sink);
    // While muted the writers write nothing at all.
    static void SetMuted(bool muted);
    static bool IsMuted();
    // Whether the writers send plain bytes to standard output, a file or a pipe with no colour:
    // then the markup's only effect is that its codes vanish.
    static bool PlainStdout();
    // Colours on (true) or off (false) for every sink whatever it writes to; none: colours only on
    // a terminal, the default.
    static void SetColour(std::optional<bool> colour);
    static std::optional<bool> Colour();

    // The ANSI SGR sequence "ESC [ fg ; bg m" for a console attribute: light grey (7) is the
    // terminal's default foreground (39), black background (0) its default background (49).
    static std::string AnsiSequence(int attribute);
};
