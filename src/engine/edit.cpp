#include "engine/edit.h"

#include <algorithm>

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool lessByOffset(const ByteEdit& a, const ByteEdit& b) {
    return a.offset < b.offset;
}

// Whether two placed edits may not both be made: they overlap, or they start at the same byte
// (two insertions there would have no order).
bool clash(const ByteEdit& a, const ByteEdit& b) {
    if (a.offset == b.offset) return true;
    const ByteEdit& first = a.offset < b.offset ? a : b;
    const ByteEdit& second = a.offset < b.offset ? b : a;
    return first.offset + first.length > second.offset;
}
}  // namespace

EditSet::EditSet(std::string_view bytes) : _bytes(bytes) {
    // The lines as the inspector reads them: after a byte-order mark, ended by a line feed or a
    // zero byte, the data's last line needing no line feed of its own.
    std::size_t pos = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < bytes.size()) {
        const std::size_t end =
            std::min(bytes.find_first_of(std::string_view("\n\0", 2), pos), bytes.size());
        _lineStart.push_back(pos);
        _lineEnd.push_back(end);
        pos = end + 1;
    }
}

bool EditSet::locate(const Edit& edit, ByteEdit& placed) const {
    if (edit.line < 1 || std::size_t(edit.line) > _lineStart.size()) return false;
    if (edit.column < 1 || edit.length < 0) return false;
    const std::size_t lineEnd = _lineEnd[std::size_t(edit.line) - 1];
    std::size_t pos = _lineStart[std::size_t(edit.line) - 1];
    // The inspector's line has this line's bytes without its carriage returns.
    for (int skip = edit.column - 1; skip > 0; --skip) {
        while (pos < lineEnd && _bytes[pos] == '\r')
            ++pos;
        if (pos == lineEnd) return false;
        ++pos;
    }
    if (edit.length > 0) {
        while (pos < lineEnd && _bytes[pos] == '\r')
            ++pos;
    }
    const std::size_t start = pos;
    for (int take = edit.length; take > 0; --take, ++pos) {
        // A carriage return inside the span would be lost with it: such an edit is refused.
        if (pos == lineEnd || _bytes[pos] == '\r') return false;
    }
    placed = {start, pos - start, edit.replacement};
    return true;
}

bool EditSet::clashes(const ByteEdit& edit) const {
    const auto next = std::lower_bound(_edits.begin(), _edits.end(), edit, lessByOffset);
    if (next != _edits.end() && clash(*next, edit)) return true;
    return next != _edits.begin() && clash(*std::prev(next), edit);
}

bool EditSet::add(const Fix& fix) {
    std::vector<ByteEdit> placed(fix.size());
    for (std::size_t i = 0; i < fix.size(); ++i) {
        if (!locate(fix[i], placed[i]) || clashes(placed[i])) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (clash(placed[i], placed[j])) return false;
    }
    for (ByteEdit& edit : placed)
        _edits.insert(std::upper_bound(_edits.begin(), _edits.end(), edit, lessByOffset),
                      std::move(edit));
    return true;
}

std::string EditSet::apply() const {
    std::string result;
    result.reserve(_bytes.size() + 16 * _edits.size());
    std::size_t copied = 0;
    for (const ByteEdit& edit : _edits) {
        result.append(_bytes.substr(copied, edit.offset - copied));
        result += edit.replacement;
        copied = edit.offset + edit.length;
    }
    result.append(_bytes.substr(copied));
    return result;
}

std::string ApplyEdits(std::string_view bytes, const std::vector<Edit>& edits) {
    EditSet set(bytes);
    for (const Edit& edit : edits)
        set.add(Fix{edit});
    return set.apply();
}
