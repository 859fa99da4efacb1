// Text edits the language server offers beyond the rules' own fixes: a disable-line directive
// added to a line, and the one edit that covers what a whole-text rewrite changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "lsp/document_linter.h"

// The directive that keeps the named rules from reporting on its line:
// "' knurl:disable-line style/a, metrics/b".
constexpr std::string_view DISABLE_LINE_DIRECTIVE = "knurl:disable-line";

// The edit that makes the line starting at byte `lineStart` of `text` carry a disable-line
// directive for `rule`: the line's directive gets the rule added to its list, a line without one
// gets " ' knurl:disable-line RULE" at its end. None when the line's directive already covers
// the rule, or is of another kind (a comment holds one directive).
std::optional<ByteEdit> DisableLineEdit(std::string_view text, std::size_t lineStart,
                                        std::string_view rule);

// One edit that turns `before` into `after`, covering only the bytes between their common start
// and their common end.
ByteEdit DifferenceEdit(std::string_view before, std::string_view after);
