// Line-wise reading of source and configuration files. Bytes are taken one character each (no
// UTF-8 decoding); a line ends at a line feed, at a zero byte or at the end of the data, carriage
// returns are dropped wherever they stand, and a UTF-8 byte-order mark at the very start of the
// data is dropped. Data that starts with a UTF-16 byte-order mark (either byte order) is first
// decoded to UTF-8, as the BlitzMax compiler reads it. A final line without a line feed is still a
// line; data that ends with a line feed has no empty last line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether the data starts with a UTF-16 byte-order mark, little- or big-endian.
bool HasUtf16ByteOrderMark(std::string_view bytes);

// The lines of the data.
std::vector<std::string> BytesToLines(std::string_view bytes);

// The lines of the data, each followed by "\n": the text the inspector and the collector lex. It
// ends with "\n" unless the data holds no line at all.
std::string BytesToText(std::string_view bytes);
// The same, made in the data's own buffer.
std::string BytesToTextInPlace(std::string&& bytes);

// The lines of a file; none when the file cannot be opened.
std::optional<std::vector<std::string>> ReadLines(std::string_view path);

// BytesToText of a file; none when the file cannot be opened.
std::optional<std::string> LoadText(std::string_view path);

// "Cannot open file \"<path>\"", the text of the error for a file that cannot be opened.
std::string CannotOpenFileMessage(std::string_view path);
