#pragma once

// Character classes of the TOML grammar, over bytes of UTF-8 text (a byte
// from `Scanner::peek`, -1 past the end).

#include <string>

namespace toml::detail {

inline bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

inline bool is_hex_digit(int c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hex_value(int c) {
    if (is_digit(c)) {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

// Letters, digits, `_` and `-`.
inline bool is_bare_key_char(int c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

// U+0000 to U+001F and U+007F except tab: never allowed raw in strings or
// comments (newlines are handled before this test where they are allowed).
inline bool is_control(int c) {
    return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7F;
}

// How a message names the byte `c`: "`x`", "a newline", "a space", "U+000D", or "the
// end of the text".
inline std::string describe_byte(int c) {
    if (c < 0) {
        return "the end of the text";
    }
    if (c >= 0x21 && c < 0x7F) {
        return std::string("`") + static_cast<char>(c) + "`";
    }
    if (c >= 0x80) {
        return "a non-ASCII character";
    }
    if (c == '\n') {
        return "a newline";
    }
    if (c == ' ') {
        return "a space";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("U+00") + kHex[c >> 4] + kHex[c & 0xF];
}

}  // namespace toml::detail
