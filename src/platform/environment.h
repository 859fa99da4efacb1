// The process's environment variables, and the places they name.
#pragma once

#include <string>

// The value of the environment variable `name`; "" when it is not set.
std::string EnvironmentValue(const char* name);

// The folder for the user's own configuration files, without a trailing "/": $XDG_CONFIG_HOME
// when it is an absolute path, else $HOME/.config; "" when neither is set (a relative
// XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask).
std::string UserConfigurationDirectory();
