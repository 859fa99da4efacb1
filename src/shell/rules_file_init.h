// --init: a knurl_rules.ini written for a tree as it is. Every rule of the catalogue is run over
// the sources in each of its settings at once: a naming rule in each of its conventions, a size
// rule with its limits at 0 to measure the largest thing it limits. The file then picks for each
// convention the one the fewest offend, where that leaves fewer than half the default's
// offenses (else the default), and for each limit today's maximum, and says per rule how many
// offenses remain and how many the defaults give.
#pragma once

#include <string>
#include <vector>

#include "engine/rule_info.h"

// The file's text for the BlitzMax files at `sources` (full paths; one that cannot be read is
// passed over). `sourcesRoot` names the tree in the file's first comment.
std::string InitialRulesFile(const std::vector<RuleInfo>& catalogue,
                             const std::vector<std::string>& sources,
                             const std::string& sourcesRoot);
