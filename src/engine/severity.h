// How serious an offense is: a rule's finding about style (shown "C") or an error that stops the
// file from being read as the compiler would ("E").
#pragma once

#include <cstdint>
#include <string_view>

enum class Severity : std::uint8_t { Convention, Error };

// "convention" or "error", the names machine-readable output and options use.
constexpr std::string_view SeverityName(Severity severity) {
    return severity == Severity::Error ? "error" : "convention";
}
