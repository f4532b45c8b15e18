#pragma once

// Reading UTF-8 text a code point at a time, and the Unicode character
// classes the macros need beyond identifiers.

#include <cstddef>
#include <string_view>

namespace tokens {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at `pos`; sets `len` to its byte length. A
// malformed sequence yields kInvalidCodePoint with `len` 1.
inline char32_t decode_utf8(std::string_view s, std::size_t pos, std::size_t& len) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    len = 1;
    if (b0 < 0x80) {
        return b0;
    }
    std::size_t n;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return kInvalidCodePoint;
    }
    if (pos + n > s.size()) {
        return kInvalidCodePoint;
    }
    for (std::size_t i = 1; i < n; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            return kInvalidCodePoint;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kInvalidCodePoint;
    }
    len = n;
    return cp;
}

// Unicode White_Space: the characters a person reads as space between
// words, line breaks included.
constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace tokens
