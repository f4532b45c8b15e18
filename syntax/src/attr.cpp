/*
 * Turns attributes such as `#[a]`, `#[a(b)]` and `#[a = 1]` into Attribute values and writes them
 * back with their spans. The entry points match the `#` and the bracket group, then parse_body
 * reads the group's content and picks the kind from what follows the path. Attribute::args_cursor
 * later reopens a parenthesized list, and parse_nested_meta walks it item by item, handing each
 * one to a callback. Bad input comes back as an Error value placed at the tokens concerned.
 */
#include "syntax/attr.hpp"

#include "syntax/ident.hpp"
#include "tokens/display.hpp"

namespace syntax {

namespace {

// A path of identifiers, keywords included, with an optional leading `::`.
Result<Path> parse_meta_path(Cursor& input) {
    Path path;
    if (input.peek_puncts("::")) {
        Span a = input.next().punct().span;
        Span b = input.next().punct().span;
        path.leading_colon = std::pair{a, b};
    }
    path.segments.push_back(PathSegment{TRY(parse_any_ident(input)), {}});
    // Offset 2 is the tree after both colons. A `::` with no identifier behind it stays unread, so
    // for `a::` parse_body reports the leftover colon.
    while (input.peek_puncts("::") && input.peek_ident(2)) {
        Span a = input.next().punct().span;
        Span b = input.next().punct().span;
        path.separators.emplace_back(a, b);
        path.segments.push_back(PathSegment{input.next().ident(), {}});
    }
    return path;
}

// The content of `[...]` after the `#` (and `!`).
Result<Attribute> parse_body(Attribute attr, const Group& bracket) {
    attr.bracket_open = bracket.open;
    attr.bracket_close = bracket.close;
    attr.bracket_whole = bracket.whole;
    Cursor inner = Cursor::over_group(bracket);
    attr.path = TRY(parse_meta_path(inner));
    if (inner.at_end()) {
        attr.kind = Attribute::Kind::Path;
        return attr;
    }
    // The at_end return above guarantees a tree here, so the pointer is not null.
    const TokenTree& next = *inner.peek_tree();
    if (next.is_group() && next.group().delimiter != Delimiter::None) {
        attr.kind = Attribute::Kind::List;
        // `#[a == b]` is refused: joint `==` is a comparison, not a `=` followed by a value.
        attr.list = inner.next().group();
    } else if (next.is_punct('=') && !inner.peek_puncts("==")) {
        attr.kind = Attribute::Kind::NameValue;
        attr.eq = inner.next().punct();
        attr.value = TRY(Expr::parse(inner));
    } else {
        return std::unexpected(
            inner.error("expected one of: `=`, parentheses, square brackets, "
                        "curly braces, `::`"));
    }
    if (!inner.at_end()) {
        // One argument group or one value must fill the brackets: `#[a(b) c]` fails at `c`.
        return std::unexpected(Error(inner.span(), "unexpected token"));
    }
    return attr;
}

Result<std::vector<Attribute>> parse_attrs(Cursor& input, Attribute::Style style) {
    std::vector<Attribute> out;
    for (;;) {
        bool inner = style == Attribute::Style::Inner;
        std::size_t bracket_at = inner ? 2 : 1;
        // All tokens are checked before one is consumed, so on a mismatch the cursor still stands
        // at the `#`. In outer style `#![a]` ends the list, because offset 1 holds `!` and not the
        // bracket.
        if (!input.peek_punct('#') || (inner && !input.peek_punct('!', 1)) ||
            !input.peek_group(Delimiter::Bracket, bracket_at)) {
            return out;
        }
        Attribute attr;
        attr.style = style;
        attr.pound = input.next().punct();
        if (inner) {
            attr.bang = input.next().punct();
        }
        out.push_back(TRY(parse_body(std::move(attr), input.next().group())));
    }
}

}  // namespace

Result<Attribute> Attribute::parse(Cursor& input) {
    Attribute attr;
    attr.pound = Punct{'#', Spacing::Alone, TRY(input.parse_one_punct('#'))};
    if (!input.peek_group(Delimiter::Bracket)) {
        return std::unexpected(input.error("expected square brackets"));
    }
    return parse_body(std::move(attr), input.next().group());
}

Result<std::vector<Attribute>> Attribute::parse_outer(Cursor& input) {
    return parse_attrs(input, Style::Outer);
}

Result<std::vector<Attribute>> Attribute::parse_inner(Cursor& input) {
    return parse_attrs(input, Style::Inner);
}

// Matches a lone identifier only; `a::b` and `::a` give false for every name.
bool Attribute::path_is(std::string_view name) const {
    const Ident* ident = path.get_ident();
    return ident != nullptr && ident->text == name;
}

Result<Cursor> Attribute::args_cursor() const {
    std::string name = tokens::to_string(tokens::to_token_stream(path));
    switch (kind) {
        case Kind::Path: {
            Span start = path.span();
            Span end = path.segments.empty() ? start : path.segments.back().ident.span;
            return std::unexpected(Error(
                start, end, "expected attribute arguments in parentheses: #[" + name + "(...)]"));
        }
        case Kind::NameValue:
            return std::unexpected(Error(eq->span, "expected parentheses: #[" + name + "(...)]"));
        case Kind::List:
            break;
    }
    if (list->delimiter != Delimiter::Parenthesis) {
        return std::unexpected(Error(list->open, "expected parentheses: #[" + name + "(...)]"));
    }
    // The cursor reads the tokens held in this attribute, which must stay alive and unchanged
    // while it is used.
    return Cursor::over_group(*list);
}

void Attribute::to_tokens(TokenStream& out) const {
    out.push(pound);
    if (bang) {
        out.push(*bang);
    }
    TokenStream body;
    path.to_tokens(body);
    if (list) {
        body.push(*list);
    }
    // parse_body sets eq and value together, so value can be dereferenced whenever eq is present.
    if (eq) {
        body.push(*eq);
        value->to_tokens(body);
    }
    out.push(
        Group(Delimiter::Bracket, std::move(body), bracket_open, bracket_close, bracket_whole));
}

Error NestedMeta::error(std::string message) const {
    TokenStream read = tokens_between(start_, input);
    // With nothing read since the item began there is no range to cover, so the error points at
    // the item's first token.
    if (read.empty()) {
        return Error(start_.span(), std::move(message));
    }
    return Error::spanned(read, std::move(message));
}

Result<void> parse_nested_meta(const Attribute& attr,
                               const std::function<Result<void>(NestedMeta&)>& on_item) {
    Cursor input = TRY(attr.args_cursor());
    // An empty `()` succeeds without calling on_item, and `(a, b,)` ends here after its trailing
    // comma.
    while (!input.at_end()) {
        Cursor start = input.fork();
        Path key = TRY(parse_meta_path(input));
        NestedMeta meta(std::move(key), input, start);
        TRY_VOID(on_item(meta));
        if (input.at_end()) {
            break;
        }
        // on_item has to consume whatever follows the key. If it leaves the `= 1` of `a = 1`
        // unread, the comma expected here fails at the `=`.
        TRY(input.parse_one_punct(','));
    }
    return {};
}

}  // namespace syntax
