/*
 * Text is converted in both directions, and the ends or starts of UTF-8 pieces are measured.
 * Towards UTF-16, the lead byte gives a length, decode() checks and joins the bytes, and the value
 * goes out as one unit or a surrogate pair. Towards UTF-8, pairs are joined first and appendUtf8()
 * picks the byte count. The converters let lone surrogates through, while Utf8SequenceLength()
 * rejects them, so the two rule sets must not be merged.
 */
#include "platform/utf16.h"

namespace {

constexpr char16_t REPLACEMENT = 0xFFFD;

// The length of the sequence a lead byte starts, 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the sequence of `length` bytes at text[pos], or -1 when it is not a valid
// one. Surrogate code points are accepted, so that an unpaired surrogate comes back.
long decode(std::string_view text, std::size_t pos, std::size_t length) {
    // Comes before any read, so a sequence cut off by the end of the text is invalid.
    if (pos + length > text.size()) return -1;
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) return lead;
    // The shift leaves just the lead's payload bits: for length 3 the mask is 0x0F, so E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    long value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) return -1;
        value = (value << 6) | (byte & 0x3F);
    }
    // Overlong forms and values past U+10FFFF are not valid.
    constexpr long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused.
    if (value < smallest[length] || value > 0x10FFFF) return -1;
    return value;
}

// Surrogates are not refused: 0xD800 takes the three-byte branch and becomes ED A0 80.
void appendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[pos]));
        const long value = length == 0 ? -1 : decode(text, pos, length);
        if (value < 0) {
            out += REPLACEMENT;
            // Only one byte is skipped, so E2 41 becomes U+FFFD and then "A".
            ++pos;
            continue;
        }
        if (value >= 0x10000) {
            // For U+1F600 the offset is 0xF600, giving D83D and DE00.
            const long offset = value - 0x10000;
            out += static_cast<char16_t>(0xD800 + (offset >> 10));
            out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            out += static_cast<char16_t>(value);
        }
        pos += length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);  // an unpaired surrogate keeps its own value
        }
    }
    return out;
}

std::size_t IncompleteUtf8Tail(std::string_view text) {
    // A lead byte among the last three whose sequence reaches past the end.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (isContinuation(byte)) continue;
        const std::size_t length = sequenceLength(byte);
        // E2 82 returns 2; with AC added, length equals back and the result is 0.
        return length > back ? back : 0;
    }
    return 0;
}

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) {
        // The bounds test makes a cut-off sequence return 0, and lets the byte(1) checks below
        // read safely after it.
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return continuation(1) ? 2 : 0;
    if (lead < 0xF0) {
        if (!continuation(1) || !continuation(2)) return 0;
        // The second byte alone settles the range: E0 A0 80 is 0x800, the smallest three-byte
        // value.
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (lead < 0xF5) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}
