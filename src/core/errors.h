// knurl's errors. The program's own family derives from KnurlException and renders itself with
// toString(); PlainTextError carries the few errors that are a bare text. Only the run sequence
// catches (ApplicationConfigurationException alone); anything else ends the process at the top.
#pragma once

#include <stdexcept>
#include <string>

#include "core/object.h"

// An object of the program like any other (its text form is the message), and a std::exception
// so that the top of the program can catch every error in one place.
class KnurlException : public Object, public std::exception {
  public:
    std::string error;

    KnurlException() = default;
    explicit KnurlException(std::string message) : error(std::move(message)) {}

    std::string toString() const override { return error; }
    const char* what() const noexcept override { return error.c_str(); }
};

// --format named a reporter that is not registered; the text is the name as typed.
class FormatterNotFoundException : public KnurlException {
  public:
    using KnurlException::KnurlException;
    static FormatterNotFoundException Create(std::string message) {
        return FormatterNotFoundException(std::move(message));
    }
};

// The application configuration (or a module input without a module directory) is unusable.
class ApplicationConfigurationException : public KnurlException {
  public:
    std::string _section;
    std::string _key;

    static ApplicationConfigurationException Create(std::string message, std::string section,
                                                    std::string key);
    std::string toString() const override;
};

// A command-line value could not be used (for example a --config file that does not exist).
class CommandLineArgumentsException : public KnurlException {
  public:
    std::string _option;
    std::string _optionValue;

    static CommandLineArgumentsException Create(std::string message, std::string option,
                                                std::string value);
    std::string toString() const override;
};

// The report could not be written to its destination (standard output or the --output file);
// the run ends with status 2.
class OutputError : public KnurlException {
  public:
    using KnurlException::KnurlException;
    // "Cannot write <destination>: <reason>".
    static OutputError Create(const std::string& destination, const std::string& reason) {
        return OutputError("Cannot write " + destination + ": " + reason);
    }
};

// An error that is nothing but its text ("ERROR", "Malformed meta data", ...).
class PlainTextError : public std::runtime_error {
  public:
    explicit PlainTextError(const std::string& text) : std::runtime_error(text) {}
    std::string toString() const { return what(); }
};
