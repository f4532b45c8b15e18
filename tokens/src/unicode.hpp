#pragma once

// Character helpers shared by the lexer and the literal reader.

#include <cstddef>
#include <string>
#include <string_view>

namespace tokens::detail {

bool is_xid_start_non_ascii(char32_t c);
bool is_xid_continue_non_ascii(char32_t c);

inline bool is_ident_start(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    return is_xid_start_non_ascii(c);
}

inline bool is_ident_continue(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }
    return is_xid_continue_non_ascii(c);
}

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

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What a quoted literal's body may hold and how escapes read in it.
enum class QuoteMode { Char, Byte, Str, ByteStr, CStr };

// Processes the escapes of a literal body (the text between the quotes).
// Appends the value to `out` (bytes as written for byte and C strings) and
// returns true, or returns false with a message in `error` and the body
// offset of the fault in `error_at`.
bool unescape(std::string_view body, QuoteMode mode, std::string& out, std::string& error,
              std::size_t& error_at);

// Checks the body of a raw literal: no NUL in a C string, ASCII only in a
// byte string.
bool check_raw(std::string_view body, QuoteMode mode, std::string& error, std::size_t& error_at);

}  // namespace tokens::detail
