// The Rust lexer: source text to token trees, the way rustc hands them to a
// procedural macro. Groups are built with an explicit stack, so nesting depth
// costs heap, never native stack.

#include "tokens/lexer.hpp"

#include <string>
#include <vector>

#include "tokens/escape.hpp"
#include "unicode.hpp"

namespace tokens {

namespace {

using detail::QuoteMode;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A lexing fault at a byte offset; turned into a LexError at the door.
struct Failure {
    // Byte offset into the source, not a line number. It often marks the start of the faulty token
    // rather than the place where scanning stopped, so an unterminated literal is reported at its
    // opening.
    std::size_t pos;
    std::string message;
};

// `run` drives everything. After the UTF-8 check it alternates `skip_trivia`, which moves `pos_`
// to the next token and turns doc comments into attribute tokens, with `token`, which picks a
// reader by the first characters. Readers append to the innermost open group through `out()`, set
// `pos_` past what they read, and throw `Failure` on bad input. `pos_` is the reading position,
// while `loc_pos_`, `line_` and `column_` form a separate cursor used for positions. One object
// lexes one source, since `run` moves the result out.
class Lexer {
  public:
    Lexer(std::string_view src, bool call_site) : src_(src), call_site_(call_site) {}

    TokenStream run();
    // Called after `run` has thrown. The offset may lie far behind the cursor, as with an unclosed
    // delimiter, and `locate` copes by starting again from the top.
    LexError error(const Failure& f) {
        locate(f.pos);
        return LexError{line_, column_, f.message};
    }

  private:
    // One open delimiter and the trees read inside it so far. `open_char` is what a closing
    // character is matched against. `open_pos` is kept beside the span because `Failure` needs a
    // byte offset.
    struct Frame {
        Delimiter delimiter;
        char open_char;
        Span open;
        std::size_t open_pos;
        TokenStream trees;
    };

    // Lets callers look ahead without bounds checks. A NUL byte in the source gives the same
    // answer as the end, so code that must tell them apart compares the index with `src_.size()`.
    char at(std::size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
    // A `len` of 0 means the end of the source, which `ident_start_at` and `quote` both test for.
    char32_t code_point(std::size_t i, std::size_t& len) const {
        if (i >= src_.size()) {
            len = 0;
            return detail::kInvalidCodePoint;
        }
        return detail::decode_utf8(src_, i, len);
    }
    bool ident_start_at(std::size_t i) const {
        std::size_t len;
        char32_t c = code_point(i, len);
        return len > 0 && detail::is_ident_start(c);
    }
    // Returns the offset just after the run of identifier characters, or `i` itself when there is
    // none. `i` must be on a character boundary. ASCII is handled without decoding.
    std::size_t skip_ident_continue(std::size_t i) const {
        while (i < src_.size()) {
            char c = src_[i];
            if (static_cast<unsigned char>(c) < 0x80) {
                if (!detail::is_ident_continue(static_cast<char32_t>(c))) {
                    break;
                }
                ++i;
                continue;
            }
            std::size_t len;
            char32_t cp = detail::decode_utf8(src_, i, len);
            if (!detail::is_ident_continue(cp)) {
                break;
            }
            i += len;
        }
        return i;
    }

    // Line and column of a byte offset. Tokens are visited in order, so this
    // only walks forward; an earlier offset restarts from the top.
    void locate(std::size_t p) {
        if (p < loc_pos_) {
            loc_pos_ = 0, line_ = 1, column_ = 1;
        }
        for (; loc_pos_ < p && loc_pos_ < src_.size(); ++loc_pos_) {
            unsigned char b = static_cast<unsigned char>(src_[loc_pos_]);
            if (b == '\n') {
                ++line_;
                column_ = 1;
            } else if ((b & 0xC0) != 0x80) {
                // Continuation bytes have the form 10xxxxxx and are not counted, so columns count
                // code points: after `é`, two bytes long, the column has grown by 1.
                ++column_;
            }
        }
    }
    Span span(std::size_t p) {
        // With call-site spans no position is worked out for tokens, and the line cursor moves
        // only if an error has to be reported.
        if (call_site_) {
            return Span::call_site();
        }
        locate(p);
        return Span::lexed(line_, column_);
    }
    // The reference points into `stack_`, so it must not be held across a push or pop of a frame.
    TokenStream& out() { return stack_.back().trees; }

    void check_utf8() const;
    void skip_trivia();
    void emit_doc(std::size_t start, std::string_view content, bool inner);
    void token();
    void open_group(Delimiter d, char c);
    void close_group(char c);
    void punct();
    void ident(std::size_t start, std::size_t text_begin, bool raw);
    void number();
    void quote();
    void quoted(std::size_t prefix_len, char quote, QuoteMode mode, const char* unterminated);
    void raw_string(std::size_t prefix_len, QuoteMode mode);
    void validate(std::size_t body_begin, std::size_t body_end, QuoteMode mode);
    void push_literal(std::size_t start, std::size_t end);

    std::string_view src_;
    bool call_site_;
    std::size_t pos_ = 0;
    std::size_t loc_pos_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
    std::vector<Frame> stack_;
};

// Runs before any token is read, so the later scanning code can decode characters and step by
// their length without handling malformed bytes itself.
void Lexer::check_utf8() const {
    for (std::size_t i = 0; i < src_.size();) {
        if (static_cast<unsigned char>(src_[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        if (detail::decode_utf8(src_, i, len) == detail::kInvalidCodePoint) {
            throw Failure{i, "invalid UTF-8 in source text"};
        }
        i += len;
    }
}

TokenStream Lexer::run() {
    check_utf8();
    // The bottom frame collects the top-level trees and has no delimiter. It stays on the stack
    // throughout, so `out()` has a target and a stack size of 1 means that no group is open.
    stack_.push_back(Frame{Delimiter::None, 0, Span::call_site(), 0, TokenStream()});
    for (;;) {
        skip_trivia();
        if (pos_ >= src_.size()) {
            break;
        }
        token();
    }
    if (stack_.size() > 1) {
        // The top frame is the innermost group still open, so in `( [` the error points at the
        // `[`.
        throw Failure{stack_.back().open_pos, "this file contains an unclosed delimiter"};
    }
    return std::move(stack_.front().trees);
}

void Lexer::skip_trivia() {
    const std::size_t n = src_.size();
    while (pos_ < n) {
        char c = src_[pos_];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++pos_;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::size_t len;
            char32_t cp = detail::decode_utf8(src_, pos_, len);
            // Next line, the left-to-right and right-to-left marks, and the line and paragraph
            // separators count as white space in Rust. Other non-ASCII characters are left for
            // `token` to judge.
            if (cp == 0x85 || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029) {
                pos_ += len;
                continue;
            }
            return;
        }
        if (c != '/') {
            return;
        }
        const std::size_t start = pos_;
        if (at(pos_ + 1) == '/') {
            // The search stops at the line break without consuming it, and the next turn of the
            // loop skips it as white space. A comment on the last line may have no line break and
            // then runs to the end.
            std::size_t end = src_.find('\n', pos_);
            if (end == std::string_view::npos) {
                end = n;
            }
            std::string_view text = src_.substr(start, end - start);
            pos_ = end;
            // Exactly three slashes make an outer doc comment. Four or more, as in a line of
            // slashes used as a divider, are an ordinary comment and yield no tokens.
            bool outer = text.starts_with("///") && !text.starts_with("////");
            bool inner = text.starts_with("//!");
            if (outer || inner) {
                std::string_view content = text.substr(3);
                // In a file with CRLF line ends the search for `\n` leaves the `\r` on the
                // comment, and it must not become part of the doc text.
                if (content.ends_with('\r')) {
                    content.remove_suffix(1);
                }
                emit_doc(start, content, inner);
            }
            continue;
        }
        if (at(pos_ + 1) == '*') {
            std::size_t depth = 1;
            std::size_t i = pos_ + 2;
            while (i < n && depth > 0) {
                if (src_[i] == '/' && at(i + 1) == '*') {
                    ++depth;
                    i += 2;
                } else if (src_[i] == '*' && at(i + 1) == '/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0) {
                throw Failure{start, "unterminated block comment"};
            }
            pos_ = i;
            std::string_view text = src_.substr(start, i - start);
            bool outer = text.size() > 4 && text[2] == '*' && text[3] != '*' && text[3] != '/';
            bool inner = text[2] == '!';
            if (outer || inner) {
                emit_doc(start, text.substr(3, text.size() - 5), inner);
            }
            continue;
        }
        return;
    }
}

// A doc comment becomes the attribute it stands for: `/// hi` yields `#[doc = " hi"]`, and the
// inner form has `!` after the `#`. The blank after the marker is kept. All the tokens share the
// span of the comment's start.
void Lexer::emit_doc(std::size_t start, std::string_view content, bool inner) {
    Span s = span(start);
    out().push(Punct{'#', Spacing::Alone, s});
    if (inner) {
        out().push(Punct{'!', Spacing::Alone, s});
    }
    TokenStream attr;
    attr.reserve(3);
    attr.push(Ident("doc", s));
    attr.push(Punct{'=', Spacing::Alone, s});
    attr.push(Literal(string_literal_text(content), s));
    out().push(Group(Delimiter::Bracket, std::move(attr), s));
}

// Expects `pos_` on a character that is not trivia. The order of the tests matters: `r`, `b` and
// `c` can also begin plain identifiers, so the prefixed literals are tried first and whatever does
// not match falls through to `ident`.
void Lexer::token() {
    const std::size_t start = pos_;
    const char c = src_[pos_];
    switch (c) {
        case '(':
            return open_group(Delimiter::Parenthesis, c);
        case '[':
            return open_group(Delimiter::Bracket, c);
        case '{':
            return open_group(Delimiter::Brace, c);
        case ')':
        case ']':
        case '}':
            return close_group(c);
        case '"':
            return quoted(0, '"', QuoteMode::Str, "unterminated double quote string");
        case '\'':
            return quote();
        default:
            break;
    }
    if (is_digit(c)) {
        return number();
    }
    const char c1 = at(pos_ + 1);
    const char c2 = at(pos_ + 2);
    if (c == 'r') {
        // `r#name` and `r#"text"#` both begin with `r#`. The character after the hash decides, so
        // this test has to come before the raw string one.
        if (c1 == '#' && ident_start_at(pos_ + 2)) {
            return ident(start, start + 2, true);
        }
        if (c1 == '#' || c1 == '"') {
            return raw_string(1, QuoteMode::Str);
        }
    } else if (c == 'b') {
        if (c1 == '\'') {
            return quoted(1, '\'', QuoteMode::Byte, "unterminated byte constant");
        }
        if (c1 == '"') {
            return quoted(1, '"', QuoteMode::ByteStr, "unterminated double quote byte string");
        }
        // The third character is needed here, because a word such as `break` also begins with `br`
        // and has to stay an identifier.
        if (c1 == 'r' && (c2 == '"' || c2 == '#')) {
            return raw_string(2, QuoteMode::ByteStr);
        }
    } else if (c == 'c') {
        if (c1 == '"') {
            return quoted(1, '"', QuoteMode::CStr, "unterminated C string");
        }
        if (c1 == 'r' && (c2 == '"' || c2 == '#')) {
            return raw_string(2, QuoteMode::CStr);
        }
    }
    if (is_punct_char(c)) {
        return punct();
    }
    if (ident_start_at(pos_)) {
        return ident(start, start, false);
    }
    std::size_t len;
    // Finds the full length of the character, so that the message quotes all its bytes and not
    // just the first.
    code_point(pos_, len);
    throw Failure{start, "unknown start of token: " + std::string(src_.substr(pos_, len))};
}

void Lexer::open_group(Delimiter d, char c) {
    Span open = span(pos_);
    stack_.push_back(Frame{d, c, open, pos_, TokenStream()});
    ++pos_;
}

void Lexer::close_group(char c) {
    const char expected = c == ')' ? '(' : c == ']' ? '[' : '{';
    // The bottom frame must not be popped, so a closing character with no open group is an error
    // rather than a pop.
    if (stack_.size() == 1) {
        throw Failure{pos_, std::string("unexpected closing delimiter: `") + c + "`"};
    }
    if (stack_.back().open_char != expected) {
        throw Failure{pos_, std::string("mismatched closing delimiter: `") + c + "`"};
    }
    Span close = span(pos_);
    ++pos_;
    // The frame is moved out and popped before the push, so that `out()` now names the parent and
    // the finished group lands there.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    out().push(Group(frame.delimiter, std::move(frame.trees), frame.open, close, frame.open));
}

void Lexer::punct() {
    const char c = src_[pos_];
    const char next = at(pos_ + 1);
    // Joint when the next character continues the operator; a `'` there
    // starts a lifetime or character and a `/` a comment, neither of which
    // is punctuation.
    bool joint = is_punct_char(next) && next != '\'' &&
                 !(next == '/' && (at(pos_ + 2) == '/' || at(pos_ + 2) == '*'));
    out().push(Punct{c, joint ? Spacing::Joint : Spacing::Alone, span(pos_)});
    ++pos_;
}

// `start` is where the token begins and gives the span, while `text_begin` is where the name
// begins. They differ by 2 for `r#name`, whose prefix is recorded by `raw` and left out of the
// text.
void Lexer::ident(std::size_t start, std::size_t text_begin, bool raw) {
    std::size_t end = skip_ident_continue(text_begin);
    std::string_view text = src_.substr(text_begin, end - text_begin);
    if (raw &&
        (text == "_" || text == "crate" || text == "self" || text == "super" || text == "Self")) {
        throw Failure{start, "`" + std::string(text) + "` cannot be a raw identifier"};
    }
    out().push(Ident(Text(text), span(start), raw));
    pos_ = end;
}

// `end` is the offset after the literal proper. The suffix stays in the same token, so `1u8` is
// one literal with the text `1u8`, and `Literal::suffix` splits it later.
void Lexer::push_literal(std::size_t start, std::size_t end) {
    // A suffix is any identifier written right after the literal.
    if (ident_start_at(end)) {
        end = skip_ident_continue(end);
    }
    out().push(Literal(Text(src_.substr(start, end - start)), span(start)));
    pos_ = end;
}

void Lexer::number() {
    const std::size_t start = pos_;
    std::size_t i = pos_;
    const char base_char = at(i + 1);
    if (src_[i] == '0' && (base_char == 'x' || base_char == 'o' || base_char == 'b')) {
        const bool hex = base_char == 'x';
        const int base = hex ? 16 : base_char == 'o' ? 8 : 2;
        i += 2;
        const std::size_t digits = i;
        bool any = false;
        while (i < src_.size()) {
            char c = src_[i];
            bool hex_letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            // Decimal digits are accepted for each base, so that `0b102` is read whole and then
            // rejected, instead of splitting into `0b10` and `2`.
            if (!is_digit(c) && c != '_' && !hex_letter) {
                break;
            }
            any = any || c != '_';
            ++i;
        }
        if (!any) {
            throw Failure{start, "no valid digits found for number"};
        }
        if (!hex) {
            // The scan is repeated so that the error can point at the digit itself: in `0b102` it
            // is offset 4 from the start, where 2 is not below base 2.
            for (std::size_t k = digits; k < i; ++k) {
                if (src_[k] != '_' && src_[k] - '0' >= base) {
                    throw Failure{k,
                                  "invalid digit for a base " + std::to_string(base) + " literal"};
                }
            }
        }
        return push_literal(start, i);
    }
    auto skip_digits = [&] {
        while (i < src_.size() && (is_digit(src_[i]) || src_[i] == '_')) {
            ++i;
        }
    };
    // Expects `i` on the `e` or `E`. Underscores are skipped but do not count as digits, so `1e_`
    // fails and `1e_5` passes.
    auto exponent = [&] {
        ++i;  // e or E
        if (at(i) == '+' || at(i) == '-') {
            ++i;
        }
        bool any = false;
        while (i < src_.size() && (is_digit(src_[i]) || src_[i] == '_')) {
            any = any || src_[i] != '_';
            ++i;
        }
        if (!any) {
            throw Failure{start, "expected at least one digit in exponent"};
        }
    };
    skip_digits();
    // For `1.5e-3` the digits end at 1, the point moves `i` to 2, the fraction to 3 and the
    // exponent to 6. In `1.0.0` the literal is `1.0`, and the second point is left for the next
    // token.
    if (at(i) == '.' && at(i + 1) != '.' && !ident_start_at(i + 1)) {
        // `1.` and `1.5` are floats; `1..2`, `1.foo` and `1.0.0` read on.
        ++i;
        if (is_digit(at(i))) {
            skip_digits();
            if (at(i) == 'e' || at(i) == 'E') {
                exponent();
            }
            return push_literal(start, i);
        }
        // No digits after the point: a float without a suffix.
        out().push(Literal(Text(src_.substr(start, i - start)), span(start)));
        pos_ = i;
        return;
    }
    if (at(i) == 'e' || at(i) == 'E') {
        exponent();
    }
    push_literal(start, i);
}

// Checks a quoted body by decoding it and throwing the value away, since the token keeps the
// source text. Offsets from `unescape` are relative to the body and are shifted back to the source
// here.
void Lexer::validate(std::size_t body_begin, std::size_t body_end, QuoteMode mode) {
    std::string_view body = src_.substr(body_begin, body_end - body_begin);
    std::string value;
    std::string message;
    std::size_t error_at = 0;
    if (!detail::unescape(body, mode, value, message, error_at)) {
        throw Failure{body_begin + error_at, message};
    }
    if (mode == QuoteMode::Char || mode == QuoteMode::Byte) {
        std::size_t len = 0;
        if (value.empty()) {
            throw Failure{body_begin - 1, mode == QuoteMode::Char ? "empty character literal"
                                                                  : "empty unicode escape"};
        }
        if (mode == QuoteMode::Char) {
            // The decoded value is UTF-8, so a single character may take up to four bytes. It is
            // one character exactly when the first one's length is the size of the whole value.
            detail::decode_utf8(value, 0, len);
        } else {
            len = 1;
        }
        if (len != value.size()) {
            throw Failure{body_begin - 1, mode == QuoteMode::Char
                                              ? "character literal may only contain one codepoint"
                                              : "byte literal may only contain one byte"};
        }
    }
}

// `pos_` is on the prefix, or on the quote when `prefix_len` is 0. This finds the closing quote
// only; `validate` then judges the escapes, and `push_literal` adds any suffix.
void Lexer::quoted(std::size_t prefix_len, char quote, QuoteMode mode, const char* unterminated) {
    const std::size_t start = pos_;
    const std::size_t body_begin = start + prefix_len + 1;
    std::size_t i = body_begin;
    if (quote == '\'') {
        // `'''` is the quote character itself; otherwise a character ends at
        // its closing quote, and gives up at a line break or comment start so
        // that a stray `'` is reported where it is.
        if (at(i + 1) == '\'' && at(i) != '\\' && i < src_.size()) {
            i += 1;
        } else {
            for (;;) {
                if (i >= src_.size()) {
                    throw Failure{start, unterminated};
                }
                char c = src_[i];
                if (c == '\'') {
                    break;
                }
                if (c == '/' || (c == '\n' && at(i + 1) != '\'')) {
                    throw Failure{start, unterminated};
                }
                // Skipping the character after a backslash keeps `'\''` whole. The step may pass
                // the end of the source, which the test at the top of the loop catches.
                i += c == '\\' ? 2 : 1;
            }
        }
    } else {
        for (;;) {
            if (i >= src_.size()) {
                throw Failure{start, unterminated};
            }
            char c = src_[i];
            if (c == '"') {
                break;
            }
            // Only an escaped backslash or quote could mislead the search for the end, so only
            // these are skipped in pairs. In `"a\"b"` the backslash at 2 moves on to the `b` at 4,
            // and the literal ends at 5.
            i += c == '\\' && (at(i + 1) == '\\' || at(i + 1) == '"') ? 2 : 1;
        }
    }
    validate(body_begin, i, mode);
    push_literal(start, i + 1);
}

// Tells a character from a lifetime by the character after the first one: `'a'` has a quote there
// and is a character, `'a` followed by anything else may be a lifetime.
void Lexer::quote() {
    const std::size_t start = pos_;
    std::size_t first_len;
    char32_t first = code_point(start + 1, first_len);
    if (first_len == 0) {
        throw Failure{start, "unterminated character literal"};
    }
    const bool second_is_quote = at(start + 1 + first_len) == '\'';
    const bool first_is_digit = first < 0x80 && is_digit(static_cast<char>(first));
    const bool can_be_lifetime =
        !second_is_quote && (detail::is_ident_start(first) || first_is_digit);
    if (!can_be_lifetime) {
        return quoted(0, '\'', QuoteMode::Char, "unterminated character literal");
    }
    std::size_t end = skip_ident_continue(start + 1 + first_len);
    if (at(end) == '\'') {
        // `'ab'`: a character literal with too much in it, reported as such.
        validate(start + 1, end, QuoteMode::Char);
        return push_literal(start, end + 1);
    }
    if (first_is_digit) {
        throw Failure{start, "lifetimes cannot start with a number"};
    }
    // A lifetime is handed over as two tokens, a Joint `'` and the name without it, each with its
    // own span.
    out().push(Punct{'\'', Spacing::Joint, span(start)});
    out().push(Ident(Text(src_.substr(start + 1, end - start - 1)), span(start + 1)));
    pos_ = end;
}

void Lexer::raw_string(std::size_t prefix_len, QuoteMode mode) {
    const std::size_t start = pos_;
    std::size_t i = start + prefix_len;
    std::size_t hashes = 0;
    // Counts the hashes of the opener. The closer needs a quote followed by the same number.
    while (at(i) == '#') {
        ++hashes;
        ++i;
    }
    if (hashes > 255) {
        throw Failure{start,
                      "too many `#` symbols: raw strings may be delimited by up to 255 `#` "
                      "symbols, but found " +
                          std::to_string(hashes)};
    }
    if (i >= src_.size()) {
        throw Failure{start, "unterminated raw string"};
    }
    if (src_[i] != '"') {
        std::size_t len;
        code_point(i, len);
        throw Failure{i,
                      "found invalid character; only `#` is allowed in raw string "
                      "delimitation: " +
                          std::string(src_.substr(i, len))};
    }
    const std::size_t body_begin = i + 1;
    for (i = body_begin; i < src_.size(); ++i) {
        if (src_[i] != '"') {
            continue;
        }
        std::size_t k = 0;
        // With two hashes, as in `r##"a"#b"##`, the quote at 5 is followed by only one, so it
        // belongs to the text. The quote at 8 has both and the literal ends at 11. Counting stops
        // at `hashes`, so any further `#` is left for the next token.
        while (k < hashes && at(i + 1 + k) == '#') {
            ++k;
        }
        if (k == hashes) {
            std::string message;
            std::size_t error_at = 0;
            if (!detail::check_raw(src_.substr(body_begin, i - body_begin), mode, message,
                                   error_at)) {
                throw Failure{body_begin + error_at, message};
            }
            return push_literal(start, i + 1 + hashes);
        }
    }
    throw Failure{start, "unterminated raw string"};
}

}  // namespace

std::expected<TokenStream, LexError> lex(std::string_view source, bool call_site_spans) {
    // The lexer lives outside the `try` because the handler still needs its source and line cursor
    // to turn the byte offset into a line and column. Only `Failure` is caught here; other
    // exceptions pass through.
    Lexer lexer(source, call_site_spans);
    try {
        return lexer.run();
    } catch (const Failure& failure) {
        return std::unexpected(lexer.error(failure));
    }
}

}  // namespace tokens
