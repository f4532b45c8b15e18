#pragma once

// Character helpers shared by the lexer and the literal reader.

#include <cstddef>
#include <string>
#include <string_view>

#include "tokens/unicode.hpp"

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

using tokens::decode_utf8;
using tokens::kInvalidCodePoint;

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
