// Whitespace, comments, line ends and keys.

#include "scanner.hpp"

#include "chars.hpp"

namespace toml::detail {

// An equal byte moves the position by one; otherwise nothing changes. The cast to unsigned char is
// needed because peek() gives bytes as 0 to 255, and -1 past the end must not match a real byte.
bool Scanner::consume(char c) {
    if (peek() == static_cast<unsigned char>(c)) {
        ++pos_;
        return true;
    }
    return false;
}

void Scanner::skip_whitespace() {
    while (peek() == ' ' || peek() == '\t') {
        ++pos_;
    }
}

bool Scanner::at_newline() const {
    return peek() == '\n' || (peek() == '\r' && peek(1) == '\n');
}

// Stops in front of the newline, which end_line() and skip_blank() consume themselves. A `\r`
// without a `\n` is no line end here, so it goes through the is_control() test like other bytes.
Result<void> Scanner::skip_comment() {
    ++pos_;  // '#'
    while (!at_end() && !at_newline()) {
        if (is_control(peek())) {
            return fail(pos_, "control character " + describe_byte(peek()) + " in a comment");
        }
        ++pos_;
    }
    return {};
}

Result<void> Scanner::end_line() {
    skip_whitespace();
    if (peek() == '#') {
        TOML_TRY_VOID(skip_comment());
    }
    if (at_end()) {
        return {};
    }
    if (at_newline()) {
        pos_ += peek() == '\r' ? 2 : 1;
        return {};
    }
    // Reached only when no comment was read, since skip_comment() succeeds only at a newline or
    // the end of the text.
    return fail(pos_, "expected the end of the line, found " + describe_byte(peek()));
}

// Each round consumes one newline, so the loop ends at the first byte of content. Running out of
// text also counts as success, so callers have to check what comes next.
Result<void> Scanner::skip_blank() {
    for (;;) {
        skip_whitespace();
        if (peek() == '#') {
            TOML_TRY_VOID(skip_comment());
        }
        if (!at_newline()) {
            return {};
        }
        pos_ += peek() == '\r' ? 2 : 1;
    }
}

Result<Key> Scanner::read_key() {
    Key key;
    for (;;) {
        skip_whitespace();
        const std::size_t start = pos_;
        if (peek() == '"') {
            key.push_back({TOML_TRY(read_basic_string()), start});
        } else if (peek() == '\'') {
            key.push_back({TOML_TRY(read_literal_string()), start});
        } else {
            // An empty run is an error, so `a..b` and `a.` fail after the dot; an empty name has
            // to be quoted.
            while (is_bare_key_char(peek())) {
                ++pos_;
            }
            if (pos_ == start) {
                if (at_end() || at_newline()) {
                    return fail(pos_, "expected a key");
                }
                return fail(pos_, "expected a key, found " + describe_byte(peek()));
            }
            key.push_back({std::string(text_.substr(start, pos_ - start)), start});
        }
        skip_whitespace();
        if (!consume('.')) {
            return key;
        }
    }
}

}  // namespace toml::detail
