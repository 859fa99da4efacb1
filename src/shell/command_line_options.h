// A generic command-line parser: each option is a registered field of the option object, found by
// its field name, its LongName or its ShortName metadata, and set from the option's text value.
// Fields whose names begin with "_" are the parser's own state and never options.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/object.h"
#include "platform/platform.h"

class TField;

// An option that names no field: the text is "Attempted to set option \"name\", but failed.",
// and `suggestion` the one long option spelt close to the name ("" when none is).
class UnknownOptionError : public PlainTextError {
  public:
    UnknownOptionError(const std::string& text, std::string suggestion)
        : PlainTextError(text), suggestion(std::move(suggestion)) {}
    std::string suggestion;
};

class CommandLineOptions : public Object {
  public:
    uint8_t _isInitialised = 0;
    std::map<std::string, std::string> _optionLookup;
    std::vector<std::string> Arguments;  // positional arguments, in command-line order
    int32_t AllowForwardSlash = Platform::SLASH_OPTIONS_DEFAULT;

    // Parses the arguments (the first, the program's own path, is skipped). An option that names
    // no field raises UnknownOptionError("Attempted to set option \"name\", but failed."). A text
    // option given without "=" or ":" takes the next argument as its value; with none left it
    // raises PlainTextError("Option \"name\" needs a value.").
    void init(const std::vector<std::string>& arguments);
    std::string createHelp(int width, bool flag) const;
    bool isInitialized() const { return _isInitialised != 0; }
    bool hasArguments() const { return !Arguments.empty(); }
    int countArguments() const { return static_cast<int>(Arguments.size()); }
    std::string getArgument(int index) const;

    bool _setOption(const std::string& name, const std::string& value);
    // Sets the option field from a text; a Repeatable one appends the value on a line of its own.
    void _assign(const TField& field, const std::string& value);
    bool _setOptionMap(const std::string& name, const std::string& value);
    const TField* _findOptionField(const std::string& name) const;
    std::string _findLongestName() const;
    // The documented long option closest to `name` in spelling (letter case aside) when exactly
    // one is within a small number of edits of it; "" otherwise.
    std::string _closeLongName(const std::string& name) const;
};
