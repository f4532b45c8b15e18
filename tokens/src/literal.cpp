// Reading a literal's text: its kind, its suffix and the value of a string.

#include <string>
#include <string_view>

#include "tokens/token.hpp"
#include "unicode.hpp"

namespace tokens {

namespace detail {

namespace {

// Returns the digit's value from 0 to 15, or -1 for any other character. Callers rely on the
// negative result to detect both a bad digit and, by passing -1 themselves, the end of the text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool is_byte_mode(QuoteMode mode) {
    return mode == QuoteMode::Byte || mode == QuoteMode::ByteStr;
}
// Char and Byte are left out: a backslash before a line break continues the literal only in these
// three modes.
bool is_string_mode(QuoteMode mode) {
    return mode == QuoteMode::Str || mode == QuoteMode::ByteStr || mode == QuoteMode::CStr;
}

constexpr const char* kCNul = "null characters in C string literals are not supported";

}  // namespace

// Appends the decoded value of `body`, the text between the quotes, to `out`. On failure it
// returns false with `error` set and `error_at` as an offset into `body`; `out` then still holds
// whatever was decoded before the fault, so a caller that needs all or nothing must pass a scratch
// string.
bool unescape(std::string_view body, QuoteMode mode, std::string& out, std::string& error,
              std::size_t& error_at) {
    const std::size_t n = body.size();
    auto fail = [&](std::size_t at, std::string message) {
        error = std::move(message);
        error_at = at;
        return false;
    };
    out.reserve(out.size() + n);
    std::size_t i = 0;
    while (i < n) {
        char c = body[i];
        if (c != '\\') {
            unsigned char u = static_cast<unsigned char>(c);
            // In the other modes bytes from 0x80 up are copied one by one, so a multi-byte UTF-8
            // sequence passes through unchanged.
            if (u >= 0x80 && is_byte_mode(mode)) {
                return fail(i, mode == QuoteMode::Byte
                                   ? "non-ASCII character in byte literal"
                                   : "non-ASCII character in byte string literal");
            }
            if (u == 0 && mode == QuoteMode::CStr) {
                return fail(i, kCNul);
            }
            out += c;
            ++i;
            continue;
        }
        // Errors in an escape are reported at its backslash, so the position is kept before `i`
        // moves on.
        const std::size_t at = i;
        if (i + 1 >= n) {
            return fail(at, "invalid trailing slash in literal");
        }
        char e = body[i + 1];
        // From here `i` is just past the character after the backslash; the cases below read on
        // from there, and the default case steps back by one to find it again.
        i += 2;
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '\'':
                out += '\'';
                break;
            case '"':
                out += '"';
                break;
            case '0':
                if (mode == QuoteMode::CStr) {
                    return fail(at, kCNul);
                }
                out += '\0';
                break;
            case 'x': {
                // A body that ends too early counts as a bad digit, so `\x4` fails here instead of
                // reading past the end. For `\x4A`, hi is 4 and lo is 10, giving 74, the letter J.
                int hi = i < n ? hex_value(body[i]) : -1;
                int lo = i + 1 < n ? hex_value(body[i + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    return fail(at, "numeric character escape is too short");
                }
                int v = hi * 16 + lo;
                i += 2;
                // Char and Str hold Unicode text, where a lone byte above 0x7F is no character.
                // Byte, ByteStr and CStr accept up to `\xFF` and append that single byte, so their
                // values need not be valid UTF-8.
                if (v > 0x7F && (mode == QuoteMode::Char || mode == QuoteMode::Str)) {
                    return fail(at, "out of range hex escape");
                }
                if (v == 0 && mode == QuoteMode::CStr) {
                    return fail(at, kCNul);
                }
                out += static_cast<char>(v);
                break;
            }
            case 'u': {
                if (is_byte_mode(mode)) {
                    return fail(at, mode == QuoteMode::Byte ? "unicode escape in byte literal"
                                                            : "unicode escape in byte string");
                }
                if (i >= n || body[i] != '{') {
                    return fail(at, "incorrect unicode escape sequence");
                }
                ++i;
                if (i < n && body[i] == '_') {
                    return fail(at, "invalid start of unicode escape: `_`");
                }
                char32_t v = 0;
                int digits = 0;
                while (i < n && body[i] != '}') {
                    if (body[i] == '_') {
                        ++i;
                        continue;
                    }
                    int h = hex_value(body[i]);
                    if (h < 0) {
                        return fail(at, "invalid character in unicode escape");
                    }
                    // The limit counts leading zeros too, and keeps `v` at or below 0xFFFFFF, so
                    // the shift by four bits cannot overflow before the range check after the
                    // loop.
                    if (++digits > 6) {
                        return fail(at, "overlong unicode escape");
                    }
                    v = v * 16 + static_cast<char32_t>(h);
                    ++i;
                }
                if (i >= n) {
                    return fail(at, "unterminated unicode escape");
                }
                ++i;  // the `}`
                if (digits == 0) {
                    return fail(at, "empty unicode escape");
                }
                // Surrogates are not characters and have no valid UTF-8 form, so they must be
                // stopped before the value is encoded.
                if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
                    return fail(at, "invalid unicode character escape");
                }
                if (v == 0 && mode == QuoteMode::CStr) {
                    return fail(at, kCNul);
                }
                append_utf8(out, v);
                break;
            }
            case '\r':
            case '\n':
                // `i` already points after the line break character, so a carriage return is
                // accepted only when a line feed follows; that line feed is then consumed by the
                // loop below.
                if (!is_string_mode(mode) || (e == '\r' && (i >= n || body[i] != '\n'))) {
                    return fail(at, "unknown character escape");
                }
                // A line continuation: the line break and the white space
                // that starts the next line are not part of the value.
                while (i < n &&
                       (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r')) {
                    ++i;
                }
                break;
            default: {
                std::size_t len = 1;
                // Measures the whole code point, so that the message quotes a character such as
                // `é` complete rather than its first byte. For a malformed sequence `len` is 1.
                decode_utf8(body, i - 1, len);
                return fail(
                    at, "unknown character escape: `" + std::string(body.substr(i - 1, len)) + "`");
            }
        }
    }
    return true;
}

// Raw literals have no escapes, so nothing is decoded: the scan only looks for the first byte the
// mode forbids and reports its offset in `body`.
bool check_raw(std::string_view body, QuoteMode mode, std::string& error, std::size_t& error_at) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(body[i]);
        if (u >= 0x80 && is_byte_mode(mode)) {
            error = "non-ASCII character in raw byte string literal";
            error_at = i;
            return false;
        }
        if (u == 0 && mode == QuoteMode::CStr) {
            error = kCNul;
            error_at = i;
            return false;
        }
    }
    return true;
}

}  // namespace detail

namespace {

bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the parts of a literal's text are. `well_formed` is false for text no
// lexer would make (possible only for literals built by hand or the bridge);
// such a literal is read as far as it goes and never crashes.
struct Layout {
    // Also the answer for empty or unrecognised text, since `layout` leaves the kind alone there.
    LiteralKind kind = LiteralKind::Integer;
    // All offsets count from the start of the full text, a leading minus included. The body range
    // stays 0 to 0 for numbers.
    std::size_t body_begin = 0;
    std::size_t body_end = 0;
    // Equals the text's length when there is no suffix and never exceeds it, which the `substr`
    // calls in the accessors depend on.
    std::size_t suffix_begin = 0;
    bool well_formed = true;
};

// `open` is the offset of the opening quote. For `"a\"b"u8` with `open` 0, the body is offsets 1
// to 5 (end excluded) and the suffix starts at 6.
void quoted(std::string_view t, std::size_t open, char quote, Layout& l) {
    l.body_begin = open + 1;
    std::size_t i = l.body_begin;
    if (quote == '\'' && i + 1 < t.size() && t[i] == '\'' && t[i + 1] == '\'') {
        ++i;  // `'''`: the quote character itself
    }
    while (i < t.size()) {
        if (t[i] == '\\') {
            // Skips the escaped character too, so that an escaped quote does not end the body. A
            // trailing backslash takes `i` past the end; the code after the loop therefore uses
            // the text's size, not `i`.
            i += 2;
        } else if (t[i] == quote) {
            l.body_end = i;
            l.suffix_begin = i + 1;
            return;
        } else {
            ++i;
        }
    }
    l.body_end = l.suffix_begin = t.size();
    l.well_formed = false;
}

// `r` is the offset of the `r` of a raw string.
void raw(std::string_view t, std::size_t r, Layout& l) {
    // A raw body ends only at a quote followed by as many hashes as opened it; backslashes mean
    // nothing. In `r#"a"b"#` the quote at offset 4 is followed by `b` and is content, while the
    // one at 6 closes, so the body is offsets 3 to 6 (end excluded).
    std::size_t i = r + 1;
    std::size_t hashes = 0;
    while (i < t.size() && t[i] == '#') {
        ++hashes;
        ++i;
    }
    if (i >= t.size() || t[i] != '"') {
        l.body_begin = l.body_end = l.suffix_begin = t.size();
        l.well_formed = false;
        return;
    }
    l.body_begin = ++i;
    for (; i < t.size(); ++i) {
        if (t[i] != '"') {
            continue;
        }
        // Counting stops at the opening number, so further hashes would fall into the suffix.
        std::size_t k = 0;
        while (k < hashes && i + 1 + k < t.size() && t[i + 1 + k] == '#') {
            ++k;
        }
        if (k == hashes) {
            l.body_end = i;
            l.suffix_begin = i + 1 + hashes;
            return;
        }
    }
    l.body_end = l.suffix_begin = t.size();
    l.well_formed = false;
}

// `p` must be the offset of a decimal digit, past any minus sign.
void number(std::string_view t, std::size_t p, Layout& l) {
    std::size_t i = p;
    if (t[p] == '0' && p + 1 < t.size() &&
        (t[p + 1] == 'x' || t[p + 1] == 'o' || t[p + 1] == 'b')) {
        // Letters a to f are digits only in hexadecimal: `0x1f32` is all digits with no suffix,
        // while `0b1f32` has the suffix `f32`. This branch returns before the float test, so the
        // kind is Integer either way.
        bool hex = t[p + 1] == 'x';
        i = p + 2;
        while (i < t.size() &&
               (is_decimal_digit(t[i]) || t[i] == '_' ||
                (hex && ((t[i] >= 'a' && t[i] <= 'f') || (t[i] >= 'A' && t[i] <= 'F'))))) {
            ++i;
        }
        l.kind = LiteralKind::Integer;
        l.suffix_begin = i;
        return;
    }
    bool is_float = false;
    while (i < t.size() && (is_decimal_digit(t[i]) || t[i] == '_')) {
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        std::size_t len = 1;
        // A dot belongs to the number unless a second dot or an identifier follows, as in the
        // range `1..2` or the method call `1.foo`. A dot at the very end, as in `1.`, makes a
        // float.
        bool next_ok =
            i + 1 >= t.size() ||
            (t[i + 1] != '.' && !detail::is_ident_start(detail::decode_utf8(t, i + 1, len)));
        if (next_ok) {
            is_float = true;
            ++i;
            while (i < t.size() && (is_decimal_digit(t[i]) || t[i] == '_')) {
                ++i;
            }
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // The exponent is scanned ahead with `j` and `k`, and `i` moves only if a digit turns up.
        // So `1e3` is a float, whereas `1em` stays an integer with the suffix `em`.
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            ++j;
        }
        std::size_t k = j;
        bool digit = false;
        while (k < t.size() && (is_decimal_digit(t[k]) || t[k] == '_')) {
            digit = digit || is_decimal_digit(t[k]);
            ++k;
        }
        if (digit) {
            is_float = true;
            i = k;
        }
    }
    l.suffix_begin = i;
    std::string_view suffix = t.substr(i);
    // A float suffix alone is enough: `1f32` is a Float without dot or exponent, `1u8` an Integer.
    l.kind =
        is_float || suffix == "f32" || suffix == "f64" ? LiteralKind::Float : LiteralKind::Integer;
}

// Chooses the reader from the first one or two characters after an optional minus. The text is not
// stored in the result, so callers apply the offsets to the same text.
Layout layout(std::string_view t) {
    Layout l;
    std::size_t p = !t.empty() && t[0] == '-' ? 1 : 0;
    // Empty text, or a minus with nothing after it.
    if (p >= t.size()) {
        l.well_formed = false;
        l.suffix_begin = t.size();
        return l;
    }
    // Reading past the end gives a null character, which matches no prefix, so a lone `b` or `c`
    // falls through to the last branch.
    auto at = [&](std::size_t i) { return i < t.size() ? t[i] : '\0'; };
    char c = t[p];
    if (is_decimal_digit(c)) {
        number(t, p, l);
    } else if (c == '\'') {
        l.kind = LiteralKind::Char;
        quoted(t, p, '\'', l);
    } else if (c == '"') {
        l.kind = LiteralKind::Str;
        quoted(t, p, '"', l);
    } else if (c == 'b' && at(p + 1) == '\'') {
        l.kind = LiteralKind::Byte;
        quoted(t, p + 1, '\'', l);
    } else if (c == 'b' && at(p + 1) == '"') {
        l.kind = LiteralKind::ByteStr;
        quoted(t, p + 1, '"', l);
    } else if (c == 'b' && at(p + 1) == 'r') {
        l.kind = LiteralKind::RawByteStr;
        raw(t, p + 1, l);
    } else if (c == 'c' && at(p + 1) == '"') {
        l.kind = LiteralKind::CStr;
        quoted(t, p + 1, '"', l);
    } else if (c == 'c' && at(p + 1) == 'r') {
        l.kind = LiteralKind::RawCStr;
        raw(t, p + 1, l);
    } else if (c == 'r') {
        l.kind = LiteralKind::RawStr;
        // Any text starting with `r` comes here; without a quote after the hashes, `raw` marks it
        // as not well formed, but the kind remains RawStr.
        raw(t, p, l);
    } else {
        l.well_formed = false;
        l.suffix_begin = t.size();
    }
    return l;
}

}  // namespace

LiteralKind Literal::kind() const {
    return layout(text).kind;
}

// The view points into this literal's own text and must not be used once that text changes or goes
// away. The text is read anew on each call.
std::string_view Literal::suffix() const {
    Layout l = layout(text);
    return std::string_view(text).substr(l.suffix_begin);
}

// Gives both from a single reading of the text, where calling the two accessors would read it
// twice.
std::pair<LiteralKind, std::string_view> Literal::kind_and_suffix() const {
    Layout l = layout(text);
    return {l.kind, std::string_view(text).substr(l.suffix_begin)};
}

// Returns false for malformed text, a bad escape, and every kind that is not a string, Char and
// Byte included.
bool Literal::string_value(std::string& out) const {
    Layout l = layout(text);
    if (!l.well_formed) {
        return false;
    }
    std::string_view body = std::string_view(text).substr(l.body_begin, l.body_end - l.body_begin);
    std::string error;
    std::size_t error_at = 0;
    // Decoding goes to a local string, so `out` is replaced only on success and keeps its content
    // on each failure path.
    std::string value;
    switch (l.kind) {
        case LiteralKind::Str:
            if (!detail::unescape(body, detail::QuoteMode::Str, value, error, error_at)) {
                return false;
            }
            break;
        case LiteralKind::ByteStr:
            if (!detail::unescape(body, detail::QuoteMode::ByteStr, value, error, error_at)) {
                return false;
            }
            break;
        case LiteralKind::CStr:
            if (!detail::unescape(body, detail::QuoteMode::CStr, value, error, error_at)) {
                return false;
            }
            break;
        case LiteralKind::RawStr:
        case LiteralKind::RawByteStr:
        case LiteralKind::RawCStr:
            value.assign(body);
            break;
        default:
            return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace tokens
