// The document grammar: lines of headers and key/value pairs, and values,
// with arrays and inline tables nested up to `kMaxDepth` levels.

#include <exception>
#include <new>
#include <optional>

#include "chars.hpp"
#include "scanner.hpp"
#include "tree_builder.hpp"
#include "utf8.hpp"

namespace toml {

namespace detail {

namespace {

// Runs the grammar over one scanner and hands finished keys and values to the tree builder. The
// first `Failure` ends the parse: `TOML_TRY` returns it through every caller up to `parse`.
class Parser {
  public:
    explicit Parser(std::string_view text) : in_(text) {}

    Result<Table> document() {
        // A byte order mark is skipped only here, at the very start.
        if (in_.starts_with("\xEF\xBB\xBF")) {
            in_.advance(3);
        }
        for (;;) {
            in_.skip_whitespace();
            if (in_.at_end()) {
                break;
            }
            if (in_.peek() == '[') {
                TOML_TRY_VOID(header());
            } else if (in_.peek() != '#' && !in_.at_newline()) {
                // The current table is asked for again on every line, because a header line in
                // between may have changed it.
                TOML_TRY_VOID(key_value(tree_.current(), tree_.current_depth()));
            }
            // Comments and blank lines match neither branch above and are left to this call.
            TOML_TRY_VOID(in_.end_line());
        }
        return tree_.take_root();
    }

  private:
    // `[key]` or `[[key]]`; the brackets of `[[` and `]]` must touch.
    Result<void> header() {
        const bool array = in_.starts_with("[[");
        in_.advance(array ? 2 : 1);
        const Key key = TOML_TRY(in_.read_key());
        if (!in_.consume(']') || (array && !in_.consume(']'))) {
            return fail(in_.offset(), array ? "expected `]]` to close the header"
                                            : "expected `]` to close the header");
        }
        return array ? tree_.open_array_table(key) : tree_.open_table(key);
    }

    Result<void> key_value(Table& table, std::size_t depth) {
        const Key key = TOML_TRY(in_.read_key());
        if (!in_.consume('=')) {
            return fail(in_.offset(),
                        "expected `=` after a key, found " + describe_byte(in_.peek()));
        }
        in_.skip_whitespace();
        // Every part of a dotted key adds a level: with `depth` 0, `a.b = [1]` reads its array at
        // depth 2. The value is read before the insert, so a syntax error in it is reported ahead
        // of a key the table refuses.
        Value item = TOML_TRY(value(depth + key.size()));
        return TreeBuilder::insert(table, depth, key, std::move(item));
    }

    // A value that, if it is an array or inline table, is nested `depth`
    // levels deep.
    Result<Value> value(std::size_t depth) {
        switch (in_.peek()) {
            case '"':
            case '\'':
                return Value(TOML_TRY(in_.read_string()));
            case '[':
                return array(depth);
            case '{':
                return inline_table(depth);
            default:
                // The end of the text also lands here, and `read_bare_value` reports the missing
                // value.
                return in_.read_bare_value();
        }
    }

    Result<Value> array(std::size_t depth) {
        // Checked before any element is read; this and the same check in `inline_table` are what
        // bound the recursion through `value`.
        TOML_TRY_VOID(check_depth(depth, in_.offset()));
        in_.advance();  // '['
        std::vector<Value> items;
        for (;;) {
            TOML_TRY_VOID(in_.skip_blank());
            // Testing for `]` before each element accepts both `[]` and a trailing comma, as in
            // `[1, 2,]`. `[,]` still fails, since `value` finds a comma.
            if (in_.consume(']')) {
                break;
            }
            items.push_back(TOML_TRY(value(depth + 1)));
            TOML_TRY_VOID(in_.skip_blank());
            if (in_.consume(']')) {
                break;
            }
            if (!in_.consume(',')) {
                return fail(in_.offset(),
                            "expected `,` or `]` in an array, found " + describe_byte(in_.peek()));
            }
        }
        return TreeBuilder::array(std::move(items));
    }

    // `{ key = value, ... }` on one line, without a trailing comma.
    Result<Value> inline_table(std::size_t depth) {
        TOML_TRY_VOID(check_depth(depth, in_.offset()));
        in_.advance();  // '{'
        Table table;
        in_.skip_whitespace();
        // The empty table is handled apart, because after a comma the loop demands another key:
        // `{a = 1,}` fails in `key_value`.
        if (!in_.consume('}')) {
            for (;;) {
                TOML_TRY_VOID(key_value(table, depth));
                in_.skip_whitespace();
                if (in_.consume('}')) {
                    break;
                }
                if (!in_.consume(',')) {
                    return fail(in_.offset(), "expected `,` or `}` in an inline table, found " +
                                                  describe_byte(in_.peek()));
                }
            }
        }
        return TreeBuilder::inline_table(std::move(table));
    }

    Scanner in_;
    TreeBuilder tree_;
};

ParseError locate(std::string_view text, const Failure& failure) {
    // Clamped so that a failure at or past the end points just behind the last byte.
    const std::size_t offset = failure.offset < text.size() ? failure.offset : text.size();
    const std::string_view before = text.substr(0, offset);
    const std::size_t newline = before.rfind('\n');
    const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    std::size_t line = 1;
    for (const char c : before) {
        line += c == '\n' ? 1 : 0;
    }
    const std::size_t column = count_code_points(before.substr(line_start)) + 1;
    constexpr std::size_t kMax = UINT32_MAX;
    // Positions too large for 32 bits stick at the maximum instead of wrapping to a small number.
    return ParseError{static_cast<std::uint32_t>(line < kMax ? line : kMax),
                      static_cast<std::uint32_t>(column < kMax ? column : kMax), failure.reason};
}

}  // namespace

}  // namespace detail

std::expected<Document, ParseError> parse(std::string_view text) {
    try {
        // Encoding is checked before parsing, so the grammar only ever sees valid UTF-8.
        if (const std::optional<std::size_t> bad = detail::first_invalid_utf8(text)) {
            return std::unexpected(detail::locate(text, detail::Failure{*bad, "invalid UTF-8"}));
        }
        detail::Result<Table> root = detail::Parser(text).document();
        if (!root) {
            return std::unexpected(detail::locate(text, root.error()));
        }
        // The document gets its own copy of the text. The copy is made inside the `try`, so
        // running out of memory here is also returned as a `ParseError`.
        return Document(std::string(text), std::move(*root));
    } catch (const std::bad_alloc&) {
        // An exception carries no offset, so the position is a plain 1:1.
        return std::unexpected(ParseError{1, 1, "out of memory"});
    } catch (...) {
        return std::unexpected(ParseError{1, 1, "internal failure"});
    }
}

}  // namespace toml
