/*
 * Records what the writers send by swapping itself in as the sink and handing the previous one
 * back at destruction, so nested captures must end in reverse order.
 */
#include "reporting/console_capture.h"

ConsoleCapture::ConsoleCapture(bool terminal)
    : terminal(terminal), _previous(ConsoleSink::Install(this)) {}

ConsoleCapture::~ConsoleCapture() {
    ConsoleSink::Install(_previous);
}

void ConsoleCapture::write(std::string_view bytes) {
    text.append(bytes);
}

void ConsoleCapture::flush() {
    ++flushes;
}

void ConsoleCapture::setAttribute(int attribute) {
    attributes.push_back(attribute);
    if (terminal) text += AnsiSequence(attribute);
}

void ConsoleCapture::clear() {
    text.clear();
    attributes.clear();
    flushes = 0;
}
