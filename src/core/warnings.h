// Warnings: things a run notices and carries on from (a rules-file value it cannot use, an include
// it will not follow). Each is one line on standard error unless a sink was set, so that an
// embedding program or a test can take the lines instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where warning lines go; each call receives one line without its line feed.
using WarningSink = std::function<void(std::string_view line)>;

// "Warning: " + text, to the sink or else as one line on standard error.
void Warn(std::string_view text);

// Replaces the sink and returns the previous one; an empty sink means standard error.
WarningSink SetWarningSink(WarningSink sink);
