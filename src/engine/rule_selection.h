// The rules a run takes when it names them: `select` and `ignore` lists as the command line and
// the language server's settings give them, each a comma-separated list of rule names
// ("style/space_after_comma"), categories ("style") or "all", letter case ignored, the names
// suppression comments take. A selection replaces what the rules file switched on; what is
// ignored never runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BaseRule;

class RuleSelection {
  public:
    // Blanks around the names are dropped, empty names skipped.
    explicit RuleSelection(std::string_view list = "");

    bool empty() const { return _names.empty(); }
    bool covers(std::string_view rule) const;
    // The names that cover none of `rules`, as written.
    std::vector<std::string> unknownNames(const std::vector<BaseRule*>& rules) const;

  private:
    std::vector<std::string> _names;
};

// Switches the rules on or off: with a selection exactly the selected ones are on, without one
// each keeps its flag from the rules file; then every ignored rule is off.
void ApplyRuleSelection(const std::vector<BaseRule*>& rules,
                        const std::optional<RuleSelection>& select, const RuleSelection& ignore);
