// What the catalogue says about one rule: its public name, what it is for, whether it is on by
// default, its parameters, its fix and its documentation. The engine and every layer above read a
// rule's name and texts here; the rules themselves are declared once, in the catalogue under
// src/rules/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseRule;

// How far a rule's fix can be trusted: a safe fix keeps what the code means and how it reads; an
// unsafe one keeps it compiling but may leave it inconsistent (a declaration renamed while its
// uses keep their spelling), so it is applied only when asked for.
enum class FixSafety { None, Safe, Unsafe };

// "none", "safe" or "unsafe".
const char* FixSafetyName(FixSafety safety);

struct RuleParameter {
    enum class Type { Integer, Choice, Text };

    std::string key;  // as the rules file writes it: "max_line_length"
    Type type = Type::Integer;
    std::string defaultValue;  // as text: "120", "camel"
    int64_t minimum = 0;       // the range of an integer
    int64_t maximum = INT32_MAX;
    std::vector<std::string> choices;  // the values a choice may take, in lower case
    std::string doc;                   // one line

    // Puts a value into the rule (a number as text, or one of the choices) and reads it back as
    // text. Both are given a rule of the entry's own class.
    std::function<void(BaseRule&, const std::string&)> set;
    std::function<std::string(const BaseRule&)> get;
};

struct RuleInfo {
    std::string name = {};      // "style/space_after_comma"
    std::string category = {};  // "style"
    std::string summary = {};   // one line, as --list-rules shows it
    bool enabledByDefault = true;
    std::vector<RuleParameter> parameters = {};
    FixSafety fix = FixSafety::None;
    std::string fixDoc = {};     // what the fix does, one line; "" without a fix
    std::string finds = {};      // what it finds, a paragraph
    std::string why = {};        // why that matters, a paragraph
    std::string offending = {};  // a short source that gives this rule's offense
    std::string mended = {};     // the same source mended: no offense of this rule
    // A new rule object of the entry's class with its settings for this entry (the parameters
    // are then given their defaults).
    std::function<std::unique_ptr<BaseRule>()> make = {};

    // The parameter with this key (underscores and letter case ignored); nullptr when none.
    const RuleParameter* findParameter(std::string_view key) const;
};

// A new rule for the entry: made, named by it, with every parameter at its default and switched
// on or off as the entry says.
std::unique_ptr<BaseRule> CreateRule(const RuleInfo& info);
