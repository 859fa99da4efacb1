// The colour markup of ConsoleWrite and ConsoleWriteLine, PrintLine, the escaping of literal
// texts, the ANSI form of colour changes and what really reaches a redirected or terminal stdout.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "reporting/console.h"
#include "reporting/console_color_win32.h"
#include "reporting/console_sink.h"
#include "reporting_test_support.h"
#include "support/console_capture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

// The foreground takes the low four bits, so a red background, value 4, adds 4 * 16 = 64.
constexpr int BG = 16;  // a background value's place in the attribute

struct MarkupCase {
    const char* label;
    std::string text;
    std::string shown;
    std::vector<int> attributes;  // every colour change, from black on black
};

// Doubled percents and unknown codes also record an attribute, even when it equals the one before,
// so "%%" gives {0}. A lone percent at the end is plain text and records nothing. Pairs are taken
// from the left: "%%%" is one doubled percent and one lone one. In "%2%R" the letter keeps the
// background: 12 | 32 = 44.
const MarkupCase kMarkupCases[] = {
    {"empty", "", "", {}},
    {"plain", "plain text", "plain text", {}},
    {"doubled percent", "100%% sure", "100% sure", {0}},
    {"doubled percent alone", "%%", "%", {0}},
    {"percent last", "50%", "50%", {}},
    {"doubled then lone percent", "%%%", "%%", {0}},
    {"two doubled", "%%%%", "%%", {0, 0}},
    {"doubled before n is literal", "%%n", "%n", {0}},
    {"unknown lower x", "a%xb", "ab", {0}},
    {"unknown digit 8", "a%8b", "ab", {0}},
    {"unknown blank", "a% b", "ab", {0}},
    {"unknown line feed", "a%\nb", "ab", {0}},
    {"upper N is no reset", "%r%Nx", "x", {4, 4}},
    {"reset", "%rred%ngrey", "redgrey", {4, 7}},
    {"reset clears background", "%3%n", "", {6 * BG, 7}},
    {"letter sets only foreground", "%2%R", "", {2 * BG, 12 | 2 * BG}},
    {"digit sets only background", "%R%2", "", {12, 12 | 2 * BG}},
    {"codes back to back", "%C%n:", ":", {11, 7}},
    {"text around codes", "a%Yb%nc", "abc", {14, 7}},
};

class ConsoleMarkup : public ConsoleTest {};

TEST_F(ConsoleMarkup, StripsTheMarkupAndAppliesEveryCode) {
    for (const MarkupCase& c : kMarkupCases) {
        SCOPED_TRACE(c.label);
        // Colours outlast a call, so without this reset a case would start from the last colour of
        // the case before.
        Console_Color_Win32::ResetState();
        out().clear();
        ConsoleWrite(c.text);
        EXPECT_EQ(out().text, c.shown);
        EXPECT_EQ(out().attributes, c.attributes);
        EXPECT_EQ(out().flushes, 1);  // once per call, not per run of text
    }
}

TEST_F(ConsoleMarkup, EveryForegroundLetterAndBackgroundDigit) {
    // The console attribute values: blue 1, green 2, red 4, intensity 8.
    const std::string letters = "krgybmpcwKRGYBMPCW";
    // Listed in the order of the letters above. "m" and "p" are two names for one colour, so 5 and
    // 13 each occur twice.
    const int values[] = {0, 4, 2, 6, 1, 5, 5, 3, 7, 8, 12, 10, 14, 9, 13, 13, 11, 15};
    // The loop pairs letters and values by position, so another order in the lookup string must
    // stop the test before it compares the wrong pairs.
    ASSERT_EQ(Console_Color_Win32::FOREGROUND_LOOKUP, letters);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(std::string("%") + letters[i]);
        Console_Color_Win32::ResetState();
        out().clear();
        ConsoleWrite(std::string("%") + letters[i]);
        EXPECT_EQ(out().attributes, std::vector<int>{values[i]});
        // ForegroundValue takes a position in the lookup string, not the letter itself.
        EXPECT_EQ(Console_Color_Win32::ForegroundValue(static_cast<int>(i)), values[i]);
    }
    // The capitals stand nine places after their small letters and add the intensity bit: "r" at 1
    // is 4, "R" at 10 is 12.
    for (std::size_t i = 9; i < letters.size(); ++i)
        EXPECT_EQ(values[i], values[i - 9] + 8) << letters[i];

    const std::string digits = "01234567";
    // A digit is a position, not a colour value: "%1" is red, 4, and "%4" is blue, 1.
    const int backgrounds[] = {0, 4, 2, 6, 1, 5, 3, 7};
    ASSERT_EQ(Console_Color_Win32::BACKGROUND_LOOKUP, digits);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        SCOPED_TRACE(std::string("%") + digits[i]);
        Console_Color_Win32::ResetState();
        out().clear();
        // Green is set first to show that the digit leaves the foreground alone: "%g%4" ends at 2
        // | 16 = 18.
        ConsoleWrite(std::string("%g%") + digits[i]);
        EXPECT_EQ(out().attributes, (std::vector<int>{2, 2 | backgrounds[i] * BG}));
        EXPECT_EQ(Console_Color_Win32::BackgroundValue(static_cast<int>(i)), backgrounds[i]);
    }
    // The eighteen letters take positions 0 to 17, so 18 is the first one past the end. Positions
    // outside a table give -1.
    EXPECT_EQ(Console_Color_Win32::ForegroundValue(18), -1);
    EXPECT_EQ(Console_Color_Win32::BackgroundValue(-1), -1);
}

TEST_F(ConsoleMarkup, ColoursCarryOverFromOneWriteToTheNext) {
    ConsoleWrite("%1");
    ConsoleWrite("%r");
    ConsoleWrite("x%xy");
    // The unknown "%x" in the third write repeats the colours then in force, 4 | 64 = 68, set by
    // the two earlier calls.
    EXPECT_EQ(out().attributes, (std::vector<int>{4 * BG, 4 | 4 * BG, 4 | 4 * BG}));
    EXPECT_EQ(Console_Color_Win32::CurrentAttribute(), 4 | 4 * BG);
    EXPECT_EQ(out().text, "xy");
}

TEST_F(ConsoleMarkup, FormattingOffWritesTheSameTextWithoutColourChanges) {
    ConsoleDisableFormatting();
    ConsoleWrite("%rred%% %ngrey%");
    EXPECT_EQ(out().text, "red% grey%");
    EXPECT_TRUE(out().attributes.empty());
    // The colours were still followed while formatting was off.
    ConsoleWrite("%1");
    ConsoleEnableFormatting();
    ConsoleWrite("%%");
    // The 7 comes from the "%n" and the background from the "%1", both written while formatting
    // was off. The doubled percent then records that state, 7 | 64 = 71.
    EXPECT_EQ(out().attributes, std::vector<int>{7 | 4 * BG});
}

TEST_F(ConsoleMarkup, WriteLineAppendsTheLineFeedBeforeReadingTheMarkup) {
    struct Case {
        std::string text, shown;
    };
    // The doubled percent is paired before the line feed is reached, so "abc%%" keeps its line
    // end, which "abc%" loses.
    const Case cases[] = {
        {"abc", "abc\n"},    {"", "\n"},
        {"abc%", "abc"},  // "%\n" is an unknown code: both vanish
        {"abc%%", "abc%\n"}, {"%Rred%n", "red\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        out().clear();
        ConsoleWriteLine(c.text);
        EXPECT_EQ(out().text, c.shown);
    }
}

TEST_F(ConsoleMarkup, PrintLineWritesTheTextUnchangedAndFlushes) {
    // PrintLine reads no markup: "%r" and the last percent are text here, so callers need not
    // escape what they pass.
    PrintLine("a%rb%");
    EXPECT_EQ(out().text, "a%rb%" + std::string(Console::LINE_END));
    EXPECT_TRUE(out().attributes.empty());
    EXPECT_EQ(out().flushes, 1);
}

TEST_F(ConsoleMarkup, AllWritersShareOneStreamInCallOrder) {
    ConsoleWrite("a%r");
    PrintLine("b");
    ConsoleWriteLine("c%n");
    PrintLine("");
    const std::string end(Console::LINE_END);  // PrintLine's; ConsoleWriteLine always ends in "\n"
    // Text from the two kinds of writer must not overtake each other, as it could if one kept a
    // buffer of its own.
    EXPECT_EQ(out().text, "ab" + end + "c\n" + end);
}

TEST_F(ConsoleMarkup, MutedWritersWriteNothing) {
    ConsoleSetMuted(true);
    ConsoleWrite("%rhidden");
    ConsoleWriteLine("hidden");
    PrintLine("hidden");
    ConsoleSetMuted(false);
    // Checked after unmuting, so muted text has to be dropped and not merely held back until
    // later.
    EXPECT_EQ(out().text, "");
    EXPECT_TRUE(out().attributes.empty());
    ConsoleWrite("shown");
    EXPECT_EQ(out().text, "shown");
}

TEST_F(ConsoleMarkup, EscapedTextIsShownLiterally) {
    const std::string texts[] = {"100%", "%n%r%%x", "%", "a%b%", "no percent", ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        out().clear();
        Console_Color_Win32::ResetState();
        // The hard case is a text ending in a percent. Unescaped, "%" before "%n" would read as a
        // doubled percent and a plain "n", and the colour would not be reset.
        ConsoleWrite("%C" + EscapeMarkup(text) + "%n:");
        EXPECT_EQ(out().text, text + ":");
        // Only the two real codes change the colour.
        EXPECT_EQ(Console_Color_Win32::CurrentAttribute(), 7);
        out().clear();
        // The line feed is added after the escaped text, so a last "%" must not swallow it.
        ConsoleWriteLine(EscapeMarkup(text));
        EXPECT_EQ(out().text, text + "\n");
    }
    // Each of the three percents is doubled, with no regard for pairs already in the text.
    EXPECT_EQ(EscapeMarkup("a%b%%"), "a%%b%%%%");
}

TEST(AnsiSequence, MapsConsoleAttributesToTerminalColours) {
    struct Case {
        int attribute;
        const char* sequence;
    };
    // The console gives blue bit 1 and red bit 4, ANSI the other way round, so attribute 4 becomes
    // 31 and 1 becomes 34. Grey, 7, and background 0 map to 39 and 49, the terminal's own
    // defaults, not to 37 and 40. Values from 8 up use the bright range from 90.
    const Case cases[] = {
        {0, "\x1b[30;49m"},          {4, "\x1b[31;49m"},          {2, "\x1b[32;49m"},
        {6, "\x1b[33;49m"},          {1, "\x1b[34;49m"},          {5, "\x1b[35;49m"},
        {3, "\x1b[36;49m"},          {7, "\x1b[39;49m"},          {8, "\x1b[90;49m"},
        {12, "\x1b[91;49m"},         {10, "\x1b[92;49m"},         {14, "\x1b[93;49m"},
        {9, "\x1b[94;49m"},          {13, "\x1b[95;49m"},         {11, "\x1b[96;49m"},
        {15, "\x1b[97;49m"},         {7 | 4 * BG, "\x1b[39;41m"}, {7 | 2 * BG, "\x1b[39;42m"},
        {7 | 6 * BG, "\x1b[39;43m"}, {7 | 1 * BG, "\x1b[39;44m"}, {7 | 5 * BG, "\x1b[39;45m"},
        {7 | 3 * BG, "\x1b[39;46m"}, {0 | 7 * BG, "\x1b[30;47m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleSink::AnsiSequence(c.attribute), c.sequence) << c.attribute;
}

// With terminal() true, colour changes reach the captured text as escape sequences.
class TerminalMarkup : public ConsoleTest {
    bool terminal() const override { return true; }
};

TEST_F(TerminalMarkup, EachCodeBecomesOneSequenceBetweenTheTextItColours) {
    ConsoleWrite("%rred%ngrey%1%Wbold%n%");
    // Each sequence names both colours, so "%1" repeats the default foreground as 39;41 and "%n"
    // takes the background back to 49 as well.
    EXPECT_EQ(out().text, "\x1b[31;49mred\x1b[39;49mgrey\x1b[39;41m\x1b[97;41mbold\x1b[39;49m%");
}

#ifndef _WIN32
// Points the process's real stdout at another descriptor while alive.
class StdoutRedirect {
  public:
    explicit StdoutRedirect(int fd) {
        // Text buffered earlier belongs to the old target and must leave before the descriptor
        // changes.
        std::fflush(stdout);
        _saved = dup(fileno(stdout));
        dup2(fd, fileno(stdout));
        ConsoleSink::Install(nullptr);  // the real standard output, not a capture
    }
    ~StdoutRedirect() {
        // Flushed while stdout still leads to the other descriptor; after the dup2 below, the
        // remaining text would go to the original output.
        std::fflush(stdout);
        dup2(_saved, fileno(stdout));
        close(_saved);
    }

  private:
    // A duplicate of the original stdout, owned by this object and closed once stdout is back in
    // place.
    int _saved;
};

class RealStdout : public ::testing::Test {
  protected:
    void SetUp() override {
        // This fixture does not derive from ConsoleTest, so it builds the colour tables itself.
        BuildConsoleColorTables();
        Console_Color_Win32::ResetState();
    }
    void TearDown() override { Console_Color_Win32::ResetState(); }

    // Reads from the current position until read() gives 0 at the end or -1 on an error. For a
    // non-blocking descriptor that includes "nothing there at the moment".
    static std::string readAll(int fd) {
        std::string bytes;
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }
};

TEST_F(RealStdout, RedirectedToAFileItHoldsTheTextWithoutAnyControlByte) {
    // A writable array, because mkstemp puts the chosen name in place of the X's.
    char name[] = "/tmp/knurl_console_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    {
        // The inner block ends the redirection before the file is read, so that all buffered text
        // has reached it.
        StdoutRedirect redirect(fd);
        ConsoleWrite("%Rred%n, %1%Yyellow%n 50%% done%");
        PrintLine("x%r");
        ConsoleWriteLine("é\t%g€");
    }
    // Stdout shared this descriptor's file position, which now stands after the last byte written.
    lseek(fd, 0, SEEK_SET);
    const std::string bytes = readAll(fd);
    close(fd);
    unlink(name);
    // The "%r" from PrintLine is text and stays, while the codes given to the other two writers
    // vanish.
    EXPECT_EQ(bytes, "red, yellow 50% done%x%r\né\t€\n");
}

TEST_F(RealStdout, OnATerminalColourChangesAreAnsiSequences) {
    // A pseudo-terminal: what the program writes to the slave side can be read from the master.
    // O_NOCTTY keeps it from becoming the controlling terminal of the test run.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);  // no "\n" to "\r\n" turn on the way through
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    {
        StdoutRedirect redirect(slave);
        ConsoleWrite("%Rred%n.");
        PrintLine("");
    }
    close(slave);
    // A blocking read could wait for more output once everything is read; now it returns -1 and
    // readAll ends.
    fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string bytes = readAll(master);
    close(master);
    EXPECT_EQ(bytes, "\x1b[91;49mred\x1b[39;49m.\n");
}
#endif

}  // namespace
