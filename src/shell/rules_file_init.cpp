#include "shell/rules_file_init.h"

#include <algorithm>
#include <map>
#include <memory>

#include "collect/text_file.h"
#include "core/text_number.h"
#include "engine/base_rule.h"
#include "engine/file_inspector.h"
#include "lexer/source_file.h"
#include "platform/path_ops.h"

namespace {

// One setting of one rule, run under a name of its own so that its offenses can be told apart
// from those of the rule's other settings in the same pass.
struct Variant {
    const RuleInfo* info;
    std::string choice;  // the convention tried; "" for a variant of no choice
    bool measuring;      // its limits are 0: the messages tell the size of what they limit
    std::unique_ptr<BaseRule> rule;
    long offenses = 0;
    long largest = 0;  // measured: the largest size found
};

const RuleParameter* choiceOf(const RuleInfo& info) {
    for (const RuleParameter& parameter : info.parameters)
        if (parameter.type == RuleParameter::Type::Choice) return &parameter;
    return nullptr;
}

bool hasLimits(const RuleInfo& info) {
    return std::any_of(info.parameters.begin(), info.parameters.end(),
                       [](const auto& p) { return p.type == RuleParameter::Type::Integer; });
}

// The size a limit message gives: "... [187/0]" gives 187; -1 when the message has none.
long measuredSize(const std::string& message) {
    const std::size_t open = message.rfind('[');
    const std::size_t slash = message.find('/', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || slash == std::string::npos) return -1;
    const std::optional<int64_t> size = TextToLongExact(message.substr(open + 1, slash - open - 1));
    return size ? long(*size) : -1;
}

std::string offensesText(long count) {
    return std::to_string(count) + (count == 1 ? " offense" : " offenses");
}

}  // namespace

std::string InitialRulesFile(const std::vector<RuleInfo>& catalogue,
                             const std::vector<std::string>& sources,
                             const std::string& sourcesRoot) {
    std::vector<Variant> variants;
    auto add = [&variants](const RuleInfo& info, std::string choice, bool measuring) {
        Variant variant{&info, std::move(choice), measuring, CreateRule(info)};
        if (!variant.rule) return;
        variant.rule->setEnabled(true);
        const RuleParameter* convention = choiceOf(info);
        if (convention && !variant.choice.empty()) convention->set(*variant.rule, variant.choice);
        if (measuring)
            for (const RuleParameter& parameter : info.parameters)
                if (parameter.type == RuleParameter::Type::Integer)
                    parameter.set(*variant.rule, "0");
        variant.rule->name = info.name + "#" + std::to_string(variants.size());
        variants.push_back(std::move(variant));
    };
    for (const RuleInfo& info : catalogue) {
        add(info, "", false);  // the defaults
        if (const RuleParameter* convention = choiceOf(info))
            for (const std::string& choice : convention->choices)
                if (choice != convention->defaultValue) add(info, choice, false);
        if (hasLimits(info)) add(info, "", true);
    }

    FileInspector inspector;
    for (Variant& variant : variants)
        inspector.addRule(variant.rule.get());
    std::map<std::string, Variant*> byName;
    for (Variant& variant : variants)
        byName[variant.rule->name] = &variant;
    long files = 0;
    for (const std::string& path : sources) {
        const std::optional<std::string> text = LoadText(path);
        if (!text) continue;
        ++files;
        for (const auto& offense : inspector.collect(SourceFile(StripDir(path), path, *text))) {
            const auto found = byName.find(offense->rule.str());
            if (found == byName.end()) continue;
            Variant& variant = *found->second;
            ++variant.offenses;
            if (variant.measuring)
                variant.largest = std::max(variant.largest, measuredSize(offense->message));
        }
    }

    std::string text =
        "; knurl_rules.ini written by knurl --init for " + sourcesRoot + " (" +
        std::to_string(files) +
        " files): the conventions the code follows most and\n"
        "; its largest sizes as limits. Each rule's comment gives the offenses left.\n";
    for (const RuleInfo& info : catalogue) {
        const Variant* defaults = nullptr;
        const Variant* best = nullptr;
        const Variant* measured = nullptr;
        for (const Variant& variant : variants) {
            if (variant.info != &info) continue;
            if (variant.measuring) {
                measured = &variant;
                continue;
            }
            if (!defaults) defaults = &variant;
            if (!best || variant.offenses < best->offenses) best = &variant;
        }
        if (!defaults) continue;
        // Another convention only where the code plainly follows it: it leaves fewer than half
        // the default's offenses. A lenient one (pascal, which upper-case names pass too) must
        // not win over upper case by a few names.
        if (best->offenses * 2 >= defaults->offenses) best = defaults;
        text += "\n[" + info.name + "]\n";
        std::string settings;
        const RuleParameter* convention = choiceOf(info);
        if (convention)
            settings += convention->key + " = " +
                        (best->choice.empty() ? convention->defaultValue : best->choice) + "\n";
        long left = best->offenses;
        if (measured) {
            left = 0;  // every limit at the largest size found
            for (const RuleParameter& parameter : info.parameters)
                if (parameter.type == RuleParameter::Type::Integer)
                    settings += parameter.key + " = " +
                                std::to_string(std::max(measured->largest, 0L)) + "\n";
        }
        text += "; " + offensesText(left);
        if (left != defaults->offenses)
            text += "; " + offensesText(defaults->offenses) + " with the defaults";
        text += "\n" + settings;
    }
    return text;
}
