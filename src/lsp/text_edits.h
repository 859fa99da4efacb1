// Text edits the language server offers beyond the rules' own fixes: a disable-line directive
// added to a line, a file-wide directive added at the top, and the small edits that cover what a
// whole-text rewrite changed.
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

// The directive that keeps the named rules from reporting anywhere below it: "' knurl:disable
// RULE".
constexpr std::string_view DISABLE_DIRECTIVE = "knurl:disable";

// The edit that puts "' knurl:disable RULE" on a line of its own at the top of `text` (after a
// byte-order mark), ended as the text's first line is ("\r\n" or "\n"); a first line that is
// already such a directive gets the rule added to its list. None when it covers the rule.
std::optional<ByteEdit> DisableInFileEdit(std::string_view text, std::string_view rule);

// The edits that turn `before` into `after`, one for each line that differs, each covering only
// the bytes between the line's common start and end, in order; an editor then keeps its marks,
// folds and cursor on every other line. Texts of different line counts (no fix of knurl's makes
// them) give the one edit of DifferenceEdit.
std::vector<ByteEdit> LineEdits(std::string_view before, std::string_view after);

// One edit that turns `before` into `after`, covering only the bytes between their common start
// and their common end.
ByteEdit DifferenceEdit(std::string_view before, std::string_view after);
