/*
 * Builds the error raised for a group closed on an unterminated line, with the same wording for
 * what() and toString().
 */
#include "kelp/kelp_file_exception.h"

namespace {
std::string unterminatedText(const std::string& message) {
    return "Attempted to close a group without terminating the previous line: `" + message + "`";
}
}  // namespace

// The base is initialised before _message, so the full text is built before message is moved from.
KelpFileUnterminatedLineException::KelpFileUnterminatedLineException(std::string message)
    : KelpFileException(unterminatedText(message)), _message(std::move(message)) {}

KelpFileUnterminatedLineException KelpFileUnterminatedLineException::Create(std::string message) {
    return KelpFileUnterminatedLineException(std::move(message));
}

std::string KelpFileUnterminatedLineException::toString() const {
    return unterminatedText(_message);
}
