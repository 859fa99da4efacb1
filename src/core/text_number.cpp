/*
 * Reads numbers from the front of a text without ever failing on what follows them. Both integer
 * functions share one scan, which yields sign, magnitude and an overflow mark; one wraps the
 * result, the other rejects what does not fit. The floating-point function first marks out the
 * accepted characters itself and leaves only the conversion to strtod.
 */
#include "core/text_number.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
bool isSpace(char c) {
    return c != 0 && static_cast<unsigned char>(c) <= 32;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above both 10 and 16, so the caller's test against the base ends the number here.
    return 99;
}

// The sign and magnitude of the leading number; `overflow` when the magnitude passes 2^64 - 1.
struct LeadingNumber {
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;  // modulo 2^64 once it overflows
};

LeadingNumber readLeadingNumber(std::string_view text) {
    LeadingNumber number;
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    // The sign comes before the base mark: "-$1F" is minus 31, while in "$-1F" the "-" ends the
    // number before any digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    const uint64_t largest = UINT64_MAX;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i]);
        if (d >= base) break;
        const uint64_t b = static_cast<uint64_t>(base);
        const uint64_t digit = static_cast<uint64_t>(d);
        // Tested before multiplying, while the old magnitude is intact. With 1844674407370955161
        // read so far, a decimal 5 still fits (2^64 - 1) but a 6 sets the mark. The loop goes on
        // after that, so the wrapping caller gets the low 64 bits of the whole number.
        if (number.magnitude > (largest - digit) / b) number.overflow = true;
        // Unsigned, so a magnitude past 64 bits wraps instead of being undefined.
        number.magnitude = number.magnitude * b + digit;
    }
    return number;
}

}  // namespace

int64_t TextToLong(std::string_view text) {
    const LeadingNumber number = readLeadingNumber(text);
    uint64_t value = number.magnitude;
    // Two's complement negation in unsigned arithmetic: 5 becomes 2^64 - 5, which the cast turns
    // into -5.
    if (number.negative) value = ~value + 1;
    return static_cast<int64_t>(value);
}

std::optional<int64_t> TextToLongExact(std::string_view text) {
    const LeadingNumber number = readLeadingNumber(text);
    if (number.overflow) return std::nullopt;
    // The negative side reaches one further, so "-9223372036854775808" is accepted and the same
    // digits without the sign are not.
    const uint64_t limit = number.negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (number.magnitude > limit) return std::nullopt;
    if (!number.negative) return static_cast<int64_t>(number.magnitude);
    return static_cast<int64_t>(~number.magnitude + 1);
}

double TextToDouble(std::string_view text) {
    // Only the plain decimal form is taken (sign, digits, point, exponent), so that neither hex
    // floats nor "inf" or "nan" slip through strtod.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    const size_t start = i;
    auto digitsAt = [&text](size_t& at) {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool any = digitsAt(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        // digitsAt must come first: were `any` tested first, "12.5" would skip the call, leave `i`
        // after the point and give 12.
        any = digitsAt(i) || any;
    }
    if (!any) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // An exponent counts only with digits, so "2e+" is read as 2 and `i` stays before the "e".
        if (digitsAt(exponent)) i = exponent;
    }
    // strtod needs a terminating zero, which a view lacks, and the cut stops it from reading on:
    // "0x10" is passed as "0".
    const std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}
