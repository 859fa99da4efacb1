// The process's environment variables.
#pragma once

#include <string>

// The value of the environment variable `name`; "" when it is not set.
std::string EnvironmentValue(const char* name);
