// The kelp error: every kelp failure (a read past the end of the input, a value set on a whole
// group).
#pragma once

#include <stdexcept>
#include <string>

class KelpFileException : public std::runtime_error {
  public:
    explicit KelpFileException(const std::string& message) : std::runtime_error(message) {}

    virtual std::string toString() const { return what(); }
};
