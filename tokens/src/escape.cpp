/*
 * Turns raw text into a quoted, escaped string literal and tells which characters can be
 * punctuation tokens; the two functions are independent and keep no state.
 */
#include "tokens/escape.hpp"

namespace tokens {

std::string string_literal_text(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (char ch : value) {
        // Unsigned, because where `char` is signed the bytes of non-ASCII UTF-8 would be negative,
        // pass the `c < 0x20` test and be escaped one by one instead of copied.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u{";
                    if (c >= 0x10) {
                        out += kHex[c >> 4];
                    }
                    out += kHex[c & 0xF];
                    out += '}';
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

// Delimiters, quotation marks and `_` are not punctuation here, but the apostrophe is.
bool is_punct_char(char c) {
    switch (c) {
        case '~':
        case '!':
        case '@':
        case '#':
        case '$':
        case '%':
        case '^':
        case '&':
        case '*':
        case '-':
        case '=':
        case '+':
        case '|':
        case ';':
        case ':':
        case ',':
        case '.':
        case '<':
        case '>':
        case '/':
        case '?':
        case '\'':
            return true;
        default:
            return false;
    }
}

}  // namespace tokens
