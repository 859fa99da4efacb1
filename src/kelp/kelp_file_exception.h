// The kelp error family: KelpFileException for every kelp failure (a read past the end of the
// input, a value set on a whole group) and KelpFileUnterminatedLineException beneath it.
#pragma once

#include <stdexcept>
#include <string>

class KelpFileException : public std::runtime_error {
  public:
    explicit KelpFileException(const std::string& message) : std::runtime_error(message) {}

    virtual std::string toString() const { return what(); }
};

// A group closed while a field line was still open. The loader is lenient and drops such text
// instead, so nothing raises this today; it stays part of the family for stricter readers.
class KelpFileUnterminatedLineException : public KelpFileException {
  public:
    std::string _message;

    explicit KelpFileUnterminatedLineException(std::string message);
    static KelpFileUnterminatedLineException Create(std::string message);

    std::string toString() const override;
};
