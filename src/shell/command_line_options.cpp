#include "shell/command_line_options.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "core/errors.h"
#include "core/type_registry.h"
#include "shell/command_line_helpers.h"

namespace {
std::vector<const TField*> fieldsOf(const Object& object) {
    const TTypeId* type = TTypeId::ForObject(object);
    return type ? type->EnumFields() : std::vector<const TField*>{};
}
}  // namespace

namespace {
bool isNumberKind(FieldKind kind) {
    return kind == FieldKind::Short || kind == FieldKind::Int || kind == FieldKind::Long ||
           kind == FieldKind::Float || kind == FieldKind::Double;
}

// Digits, with a sign and one decimal point allowed: what a user means as a number's value.
bool looksLikeNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}
}  // namespace

void CommandLineOptions::init(const std::vector<std::string>& arguments) {
    if (_isInitialised) {
        Arguments.clear();
        _optionLookup.clear();
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const int p = CommandLineHelpers::GetOptionNamePosition(argument, AllowForwardSlash);
        if (p == 0) {
            Arguments.push_back(argument);
            continue;
        }
        const std::string rest = argument.substr(static_cast<size_t>(p));
        const std::string name = CommandLineHelpers::GetOptionName(rest);
        std::string value = CommandLineHelpers::GetOptionValue(rest);
        const TField* field =
            name.find(':') == std::string::npos ? _findOptionField(name) : nullptr;
        if (field && field->Kind() == FieldKind::Text &&
            CommandLineHelpers::GetSeparatorPos(rest) < 0 &&
            !field->MetaData("ImplicitValue").empty()) {
            // An option whose value may be left out (--explain, --explain RULE) takes the next
            // argument only when it is no option.
            const bool next =
                i + 1 < arguments.size() &&
                CommandLineHelpers::GetOptionNamePosition(arguments[i + 1], AllowForwardSlash) == 0;
            _assign(*field, next ? arguments[++i] : field->MetaData("ImplicitValue"));
            continue;
        }
        if (field && field->Kind() == FieldKind::Text &&
            CommandLineHelpers::GetSeparatorPos(rest) < 0) {
            // A text option written without "=" or ":" takes the next argument as its value
            // (-f json, --input src/a.bmx): "1" is a value that nobody means there.
            if (i + 1 == arguments.size())
                throw PlainTextError(
                    std::string("Option \"").append(name).append("\" needs a value."));
            _assign(*field, arguments[++i]);
            continue;
        }
        if (field && isNumberKind(field->Kind()) && CommandLineHelpers::GetSeparatorPos(rest) < 0 &&
            i + 1 < arguments.size() && looksLikeNumber(arguments[i + 1])) {
            // Likewise a number option followed by a number (-j 4); without one it stays as it
            // always was.
            field->Set(*this, arguments[++i]);
            continue;
        }
        if (value.empty() && !name.empty())
            value.assign(1, '1');  // not = "1": gcc 12 warns falsely there
        if (!_setOption(name, value))
            throw UnknownOptionError(
                std::string("Attempted to set option \"").append(name).append("\", but failed."),
                _closeLongName(name));
    }
    _isInitialised = 1;
}

std::string CommandLineOptions::getArgument(int index) const {
    if (index < 0 || index >= countArguments()) return "";
    return Arguments[static_cast<size_t>(index)];
}

bool CommandLineOptions::_setOption(const std::string& name, const std::string& value) {
    if (name.find(':') != std::string::npos) return _setOptionMap(name, value);
    const TField* field = _findOptionField(name);
    if (!field) return false;
    _assign(*field, value);
    return true;
}

void CommandLineOptions::_assign(const TField& field, const std::string& value) {
    // A repeatable option keeps every value, one a line.
    const std::string previous =
        field.MetaData("Repeatable").empty() ? std::string() : field.Get(*this);
    field.Set(*this, previous.empty() ? value : previous + "\n" + value);
}

bool CommandLineOptions::_setOptionMap(const std::string&, const std::string&) {
    // A map:key option needs a field that holds a map; no option field does.
    return false;
}

const TField* CommandLineOptions::_findOptionField(const std::string& name) const {
    const std::string_view wantedTrimmed = TrimControl(name);
    for (const TField* field : fieldsOf(*this)) {
        // The parser's own state (_isInitialised, _optionLookup) is no option.
        if (field->Name().starts_with('_')) continue;
        if (EqualsIgnoringCase(field->Name(), name)) return field;
        if (EqualsIgnoringCase(TrimControl(field->MetaData("LongName")), wantedTrimmed))
            return field;
        if (field->MetaData("ShortName") == wantedTrimmed) return field;
    }
    return nullptr;
}

std::string CommandLineOptions::_findLongestName() const {
    std::string longest;
    for (const TField* field : fieldsOf(*this)) {
        if (field->MetaData("Description").empty()) continue;
        const std::string longName = field->MetaData("LongName");
        if (longName.size() > longest.size()) longest = longName;
    }
    return longest;
}

namespace {
// Edits (insert, delete, replace, swap two neighbours) that turn `a` into `b`, letter case aside.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && AsciiLower(a[i - 1]) == AsciiLower(b[j - 2]) &&
                AsciiLower(a[i - 2]) == AsciiLower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}
}  // namespace

std::string CommandLineOptions::_closeLongName(const std::string& name) const {
    // A name the user typed is short; a long one is no misspelt option.
    if (name.empty() || name.size() > 64) return {};
    const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(2, name.size() / 3));
    std::string best;
    std::size_t bestDistance = allowed + 1;
    bool tie = false;
    for (const TField* field : fieldsOf(*this)) {
        if (field->MetaData("Description").empty()) continue;
        const std::string longName = field->MetaData("LongName");
        if (longName.empty()) continue;
        const std::size_t distance = editDistance(name, longName);
        if (distance < bestDistance) {
            best = longName;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    return tie ? std::string() : best;
}

std::string CommandLineOptions::createHelp(int width, bool) const {
    const int longest = static_cast<int>(_findLongestName().size());
    const size_t nameWidth = static_cast<size_t>(longest + 5);
    const int indent = longest + 12;
    std::string help;
    for (const TField* field : fieldsOf(*this)) {
        const std::string description = field->MetaData("Description");
        if (description.empty()) continue;
        std::string longName = field->MetaData("LongName");
        longName.resize(nameWidth, ' ');
        // An option without a short name gets blanks in the place of "-x".
        const std::string shortName = field->MetaData("ShortName");
        help += shortName.empty() ? "    " : "  -" + shortName;
        help += "  --";
        help += longName;
        help += CommandLineHelpers::WrapText(description, indent, width);
        help += '\n';
    }
    return help;
}
