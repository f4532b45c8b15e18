// The four kinds of string: basic "...", multi-line basic """...""",
// literal '...' and multi-line literal '''...'''.

#include "chars.hpp"
#include "scanner.hpp"
#include "utf8.hpp"

namespace toml::detail {

// The triple quotes are tested first because a single-quote test would match them too. `""`
// followed by anything but a third quote falls to read_basic_string() and gives an empty string.
// The last return tests nothing: it relies on the caller being at a quote.
Result<std::string> Scanner::read_string() {
    if (starts_with("\"\"\"")) {
        return read_multiline_basic_string();
    }
    if (starts_with("'''")) {
        return read_multiline_literal_string();
    }
    if (peek() == '"') {
        return read_basic_string();
    }
    return read_literal_string();
}

Result<void> Scanner::read_escape(std::string& out) {
    const std::size_t start = pos_ - 1;  // the backslash
    const int c = peek();
    std::size_t digits = 0;
    switch (c) {
        case 'b':
            out += '\b';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'f':
            out += '\f';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'u':
            digits = 4;
            break;
        case 'U':
            digits = 8;
            break;
        default:
            if (c < 0) {
                return fail(start, "unterminated string");
            }
            if (c >= 0x21 && c < 0x7F) {
                return fail(
                    start, std::string("invalid escape sequence `\\") + static_cast<char>(c) + "`");
            }
            return fail(start, "invalid escape sequence: `\\` followed by " + describe_byte(c));
    }
    ++pos_;
    if (digits == 0) {
        return {};
    }
    char32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (!is_hex_digit(peek())) {
            return fail(start, "expected " + std::to_string(digits) +
                                   " hexadecimal digits in a Unicode escape");
        }
        value = value * 16 + static_cast<char32_t>(hex_value(peek()));
        ++pos_;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return fail(start, "the Unicode escape is not a scalar value");
    }
    append_utf8(out, value);
    return {};
}

// Also called straight from read_key(), so quoted keys follow the same rules and can never span
// lines. An unterminated string is reported at its opening quote, a bad byte at its own position.
Result<std::string> Scanner::read_basic_string() {
    const std::size_t start = pos_;
    ++pos_;  // '"'
    std::string out;
    for (;;) {
        const int c = peek();
        if (c == '"') {
            ++pos_;
            return out;
        }
        if (c < 0 || c == '\n' || (c == '\r' && peek(1) == '\n')) {
            return fail(start, "unterminated string");
        }
        if (c == '\\') {
            ++pos_;
            TOML_TRY_VOID(read_escape(out));
        } else if (is_control(c)) {
            return fail(pos_, "control character " + describe_byte(c) + " in a string");
        } else {
            // Bytes of a multi-byte character are copied one at a time; the result stays valid
            // UTF-8 because the input text is.
            out += static_cast<char>(c);
            ++pos_;
        }
    }
}

void Scanner::skip_multiline_start() {
    pos_ += 3;
    // A newline right after the opening quotes is not part of the string.
    if (at_newline()) {
        // Only one newline is dropped; a second one right after it is kept as content.
        pos_ += peek() == '\r' ? 2 : 1;
    }
}

// The caller has checked that three quotes are next, so counting starts at 3. With `"""""` the
// count reaches 5: two quotes go to `out` and all five are passed. Six or more are an error.
Result<void> Scanner::read_multiline_end(char quote, std::string& out) {
    // Up to two quotes may stand right before the closing three.
    std::size_t quotes = 3;
    while (peek(quotes) == quote) {
        ++quotes;
    }
    if (quotes > 5) {
        return fail(pos_, "too many quotes at the end of a string");
    }
    out.append(quotes - 3, quote);
    pos_ += quotes;
    return {};
}

Result<std::string> Scanner::read_multiline_basic_string() {
    const std::size_t start = pos_;
    skip_multiline_start();
    std::string out;
    for (;;) {
        const int c = peek();
        if (c < 0) {
            return fail(start, "unterminated string");
        }
        // Tested before anything else is copied. An escaped quote never gets here, since
        // read_escape() consumes it together with its backslash.
        if (starts_with("\"\"\"")) {
            TOML_TRY_VOID(read_multiline_end('"', out));
            return out;
        }
        // Either form of newline is stored as a single `\n`, so the value does not depend on the
        // line ends of the document.
        if (at_newline()) {
            out += '\n';
            pos_ += c == '\r' ? 2 : 1;
        } else if (c == '\\') {
            // A backslash at the end of a line removes the line end and the
            // whitespace and newlines after it.
            std::size_t after = pos_ + 1;
            while (after < text_.size() && (text_[after] == ' ' || text_[after] == '\t')) {
                ++after;
            }
            const std::size_t saved = pos_;
            // at_newline() looks at `pos_`, so the position is moved ahead for the test and put
            // back if no line end follows. A backslash, two spaces, a newline and three spaces
            // between `a` and `b` give `ab`. A backslash and a space with more text on the line go
            // to read_escape(), which rejects the space.
            pos_ = after;
            if (at_newline()) {
                for (;;) {
                    if (peek() == ' ' || peek() == '\t') {
                        ++pos_;
                    } else if (at_newline()) {
                        pos_ += peek() == '\r' ? 2 : 1;
                    } else {
                        break;
                    }
                }
            } else {
                pos_ = saved + 1;
                TOML_TRY_VOID(read_escape(out));
            }
        } else if (is_control(c)) {
            return fail(pos_, "control character " + describe_byte(c) + " in a string");
        } else {
            out += static_cast<char>(c);
            ++pos_;
        }
    }
}

// Nothing is unescaped, so the content is copied in one piece at the end. For `'ab'` at offset 0,
// `content` is 1 and `pos_` is 4 after the closing quote, which gives a length of 4 - 1 - 1 = 2.
Result<std::string> Scanner::read_literal_string() {
    const std::size_t start = pos_;
    ++pos_;  // '\''
    const std::size_t content = pos_;
    for (;;) {
        const int c = peek();
        if (c == '\'') {
            ++pos_;
            return std::string(text_.substr(content, pos_ - 1 - content));
        }
        if (c < 0 || c == '\n' || (c == '\r' && peek(1) == '\n')) {
            return fail(start, "unterminated string");
        }
        if (is_control(c)) {
            return fail(pos_, "control character " + describe_byte(c) + " in a string");
        }
        ++pos_;
    }
}

// The same loop as the multi-line basic string without the escapes: a backslash is copied like any
// other byte, also at the end of a line. The text is built byte by byte, not cut out with
// substr(), because `\r\n` becomes `\n`.
Result<std::string> Scanner::read_multiline_literal_string() {
    const std::size_t start = pos_;
    skip_multiline_start();
    std::string out;
    for (;;) {
        const int c = peek();
        if (c < 0) {
            return fail(start, "unterminated string");
        }
        if (starts_with("'''")) {
            TOML_TRY_VOID(read_multiline_end('\'', out));
            return out;
        }
        if (at_newline()) {
            out += '\n';
            pos_ += c == '\r' ? 2 : 1;
        } else if (is_control(c)) {
            return fail(pos_, "control character " + describe_byte(c) + " in a string");
        } else {
            out += static_cast<char>(c);
            ++pos_;
        }
    }
}

}  // namespace toml::detail
