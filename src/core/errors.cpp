/*
 * Builds the two errors that carry details besides their message, and renders them as text. Each
 * Create fills a default-made exception and leaves the bare message in `error`, so what() returns
 * it without the details that toString() adds.
 */
#include "core/errors.h"

ApplicationConfigurationException ApplicationConfigurationException::Create(std::string message,
                                                                            std::string section,
                                                                            std::string key) {
    ApplicationConfigurationException e;
    e.error = std::move(message);
    e._section = std::move(section);
    e._key = std::move(key);
    return e;
}

std::string ApplicationConfigurationException::toString() const {
    // The prefix needs both parts: section "run", key "path" and message "missing" give "run:path
    // - missing".
    if (!_section.empty() && !_key.empty()) return _section + ":" + _key + " - " + error;
    return error;
}

CommandLineArgumentsException CommandLineArgumentsException::Create(std::string message,
                                                                    std::string option,
                                                                    std::string value) {
    CommandLineArgumentsException e;
    e.error = std::move(message);
    e._option = std::move(option);
    e._optionValue = std::move(value);
    return e;
}

std::string CommandLineArgumentsException::toString() const {
    std::string text = "Invalid command line option: ";
    // With either part empty, the message follows the fixed opening directly.
    if (!_option.empty() && !_optionValue.empty()) text += _option + "=" + _optionValue + " : ";
    return text + error;
}
