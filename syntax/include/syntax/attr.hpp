#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/expr.hpp"
#include "syntax/path.hpp"

namespace syntax {

// An attribute `#[path]`, `#[path(...)]` or `#[path = value]` (doc comments
// arrive as `#[doc = "..."]`), or the inner form `#![...]`.
struct Attribute {
    enum class Style { Outer, Inner };
    enum class Kind { Path, List, NameValue };

    Style style = Style::Outer;
    Kind kind = Kind::Path;
    Punct pound;
    std::optional<Punct> bang;
    Span bracket_open, bracket_close, bracket_whole;
    // Segments may be keywords here: `#[unsafe(no_mangle)]`.
    Path path;
    // List: the delimited group after the path, whole.
    std::optional<Group> list;
    // NameValue: the `=` and the value.
    std::optional<Punct> eq;
    std::optional<Expr> value;

    // One `#[...]`. Error: "expected `#`".
    static Result<Attribute> parse(Cursor& input);
    // Zero or more `#[...]`.
    static Result<std::vector<Attribute>> parse_outer(Cursor& input);
    // Zero or more `#![...]`.
    static Result<std::vector<Attribute>> parse_inner(Cursor& input);

    // The path is exactly the one identifier `name`.
    bool path_is(std::string_view name) const;

    // The cursor over the arguments of a list-form attribute `#[name(...)]`.
    // Errors: "expected attribute arguments in parentheses: #[name(...)]"
    // over the path for `#[name]`; "expected parentheses: #[name(...)]" at
    // the `=` of `#[name = x]` and at the delimiter of `#[name[...]]`.
    Result<Cursor> args_cursor() const;

    // Runs `rule` over the whole list-form argument; tokens it leaves are
    // "unexpected token" at the first of them.
    template <class T, class F>
    Result<T> parse_args_with(F&& rule) const {
        Cursor input = TRY(args_cursor());
        Result<T> out = rule(input);
        if (out && !input.at_end()) {
            return std::unexpected(Error(input.span(), "unexpected token"));
        }
        return out;
    }

    void to_tokens(TokenStream& out) const;
};

// One item of a list-form attribute's arguments, as the nested-item reader
// hands it over: the key path and the cursor right after it.
struct NestedMeta {
    Path path;
    Cursor& input;

    // An error spanning the item from its key to the last token read so far.
    Error error(std::string message) const;

  private:
    friend Result<void> parse_nested_meta(const Attribute&,
                                          const std::function<Result<void>(NestedMeta&)>&);
    NestedMeta(Path p, Cursor& in, Cursor start) : path(std::move(p)), input(in), start_(start) {}
    Cursor start_;
};

// Reads `#[name(a, b = x, c(...), ...)]`: comma-separated items, each begun
// by a key path (identifiers, keywords allowed); `on_item` reads the rest of
// the item from `meta.input`. After an item, not at the end and no `,`:
// "expected `,`". A trailing comma is allowed. The errors of `args_cursor`
// come first.
Result<void> parse_nested_meta(const Attribute& attr,
                               const std::function<Result<void>(NestedMeta&)>& on_item);

}  // namespace syntax
