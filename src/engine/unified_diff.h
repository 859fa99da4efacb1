// The change a fix makes to a file as a unified diff, the form `patch` and `git apply` read.
#pragma once

#include <string>
#include <string_view>

// The hunks that turn `before` into `after`, headed "--- label<tab>" and "+++ label<tab>", with
// three lines of context; "" when the two are equal. Lines are split after each line feed and kept
// byte for byte, carriage returns included; a last line without a line feed is marked as such.
std::string UnifiedDiff(std::string_view label, std::string_view before, std::string_view after);
