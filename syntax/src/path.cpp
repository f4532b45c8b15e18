#include "syntax/path.hpp"

#include "path_detail.hpp"
#include "syntax/ident.hpp"
#include "syntax/lifetime.hpp"
#include "syntax/lit.hpp"
#include "syntax/type.hpp"

namespace syntax {

namespace detail {

namespace {

bool is_path_keyword(const TokenTree& t) {
    return t.is_ident("self") || t.is_ident("Self") || t.is_ident("super") || t.is_ident("crate");
}

// Consumes `::`, returning the spans of its two characters.
std::pair<Span, Span> take_colon2(Cursor& input) {
    Span a = input.next().punct().span;
    Span b = input.next().punct().span;
    return {a, b};
}

// `Item = T`, `Item<'a> = T`, `N = 3` or `Item: Bound` inside angle
// brackets: an identifier, optional arguments, then `=` or `:` alone.
bool peek_assoc(const Cursor& input, bool& is_constraint) {
    if (!peek_non_keyword_ident(input)) {
        return false;
    }
    Cursor ahead = input.fork();
    ahead.next();
    if (ahead.peek_punct('<') && !ahead.peek_puncts("<=")) {
        // Skip to the matching `>` by counting, not by parsing: parsing here
        // and again for real would double the work at every nesting level.
        int depth = 0;
        bool after_minus = false;
        for (;;) {
            const TokenTree* a = ahead.peek_tree();
            if (a == nullptr) {
                return false;
            }
            bool arrow = after_minus && a->is_punct('>');
            after_minus = a->is_punct('-') && a->punct().spacing == Spacing::Joint;
            ahead.next();
            if (a->is_punct('<')) {
                ++depth;
            } else if (a->is_punct('>') && !arrow && --depth == 0) {
                break;
            }
        }
    }
    if (ahead.peek_punct('=') && !ahead.peek_puncts("==") && !ahead.peek_puncts("=>")) {
        is_constraint = false;
        return true;
    }
    if (ahead.peek_punct(':') && !ahead.peek_puncts("::")) {
        is_constraint = true;
        return true;
    }
    return false;
}

// A const argument: a literal, a negative literal or a block.
bool peek_const_arg(const Cursor& input) {
    return Lit::peek(input) || input.peek_group(Delimiter::Brace);
}

Result<void> parse_const_arg(Cursor& input) {
    if (input.peek_group(Delimiter::Brace)) {
        input.next();
        return {};
    }
    TRY(Lit::parse(input));
    return {};
}

Result<void> parse_generic_argument(Cursor& input) {
    if (Lifetime::peek(input)) {
        TRY(Lifetime::parse(input));
        return {};
    }
    if (peek_const_arg(input)) {
        return parse_const_arg(input);
    }
    bool is_constraint = false;
    // This must come before the plain type: Type::parse would take `Item` of `Item = T` for a type
    // and leave the `=` behind.
    if (peek_assoc(input, is_constraint)) {
        // peek_assoc has vouched for the shape, so the name and, after any arguments, the sign are
        // consumed without a check.
        input.next();
        if (input.peek_punct('<')) {
            TRY(parse_angle_arguments(input));
        }
        input.next();  // `=` or `:`
        if (is_constraint) {
            TRY(parse_bounds_opt(input));
        } else if (peek_const_arg(input)) {
            TRY_VOID(parse_const_arg(input));
        } else {
            TRY(Type::parse(input));
        }
        return {};
    }
    TRY(Type::parse(input));
    return {};
}

// `(A, B) -> C` of `Fn(A, B) -> C`.
Result<void> parse_parenthesized(Cursor& input) {
    const Group& group = input.next().group();
    Cursor inner = Cursor::over_group(group);
    while (!inner.at_end()) {
        TRY(Type::parse(inner));
        if (inner.at_end()) {
            break;
        }
        TRY(inner.parse_one_punct(','));
    }
    if (input.peek_puncts("->")) {
        TRY(input.parse_punct("->"));
        // A `+` after the return type belongs to the bound list outside: in `Fn(A) -> B + Send`
        // the type ends at `B`.
        TRY(Type::parse_no_plus(input));
    }
    return {};
}

}  // namespace

Result<Ident> parse_segment_ident(Cursor& input) {
    const TokenTree* t = input.peek_tree();
    if (t != nullptr && t->is_ident()) {
        const Ident& ident = t->ident();
        // Most segments are plain identifiers; of the keywords only the
        // path keywords name one.
        if (ident.raw || !is_keyword(ident.text) || is_path_keyword(*t)) {
            return input.next().ident();
        }
    }
    // What gets here is not an identifier or is a keyword that cannot name a segment; parse_ident
    // refuses both and supplies the message.
    return parse_ident(input);
}

// Not guarded itself: every way back in here passes through the guards of
// the type and bound rules.
Result<TokenStream> parse_angle_arguments(Cursor& input) {
    // Forked before the `<`, so the returned tokens include both brackets.
    Cursor start = input.fork();
    TRY(input.parse_one_punct('<'));
    while (!input.peek_punct('>')) {
        if (input.at_end()) {
            return std::unexpected(input.error("expected `>`"));
        }
        TRY_VOID(parse_generic_argument(input));
        if (input.peek_punct('>')) {
            break;
        }
        TRY(input.parse_one_punct(','));
    }
    // One `>` is consumed per level, so the `>>` that ends `Vec<Vec<u8>>` closes the inner list
    // and then the outer one.
    input.next();
    return tokens_between(start, input);
}

namespace {

// parse_arguments into the segment that takes them: no arguments value to
// move around for the many segments without any.
Result<void> parse_arguments_into(Cursor& input, PathStyle style, PathArguments& args) {
    if (style == PathStyle::Mod) {
        return {};
    }
    // Arguments begin with `<`, `::<` or (in a type) `(`: one look at the
    // next tree rules them out for most segments.
    const TokenTree* next = input.peek_tree();
    if (next == nullptr ||
        !(next->is_punct('<') || next->is_punct(':') || next->is_group(Delimiter::Parenthesis))) {
        return {};
    }
    // `::<` is three puncts, hence the look at index 2; a `::` before a name belongs to the next
    // segment.
    bool turbofish = input.peek_puncts("::") && input.peek_punct('<', 2);
    // In an expression `a < b` is a comparison, so there a bare `<` never opens arguments.
    bool angle = style != PathStyle::Expr && input.peek_punct('<') && !input.peek_puncts("<=");
    if (turbofish || angle) {
        // Forked before the `::`, so `tokens` holds it as well and Path::to_tokens need not look
        // at `turbofish`.
        Cursor start = input.fork();
        if (turbofish) {
            input.next();
            input.next();
        }
        TRY(parse_angle_arguments(input));
        args.kind = PathArguments::Kind::AngleBracketed;
        args.turbofish = turbofish;
        args.tokens = tokens_between(start, input);
        return {};
    }
    if (style == PathStyle::TypeFn && input.peek_group(Delimiter::Parenthesis)) {
        Cursor start = input.fork();
        TRY_VOID(parse_parenthesized(input));
        args.kind = PathArguments::Kind::Parenthesized;
        args.tokens = tokens_between(start, input);
    }
    return {};
}

}  // namespace

Result<PathArguments> parse_arguments(Cursor& input, PathStyle style) {
    PathArguments args;
    TRY_VOID(parse_arguments_into(input, style, args));
    return args;
}

Result<void> parse_more_segments(Cursor& input, Path& path, PathStyle style) {
    // A `::<` still ahead was not accepted as arguments of the segment before, so the loop leaves
    // it to the caller.
    while (input.peek_puncts("::") && !input.peek_punct('<', 2)) {
        // `Fn::(A)` is not a form this library reads; neither is `a::{b}`.
        Cursor ahead = input.fork();
        auto colons = take_colon2(ahead);
        Ident ident = TRY(parse_segment_ident(ahead));
        // The input moves only once the identifier has been read, so a failure leaves it in front
        // of the `::`.
        input.advance_to(ahead);
        // One separator goes with each segment added here: after parse_path, `a::b::c` has three
        // segments and two separators.
        path.separators.push_back(colons);
        path.segments.push_back(PathSegment{std::move(ident), {}});
        TRY_VOID(parse_arguments_into(input, style, path.segments.back().arguments));
    }
    return {};
}

Result<Path> parse_path(Cursor& input, PathStyle style) {
    Path path;
    if (input.peek_puncts("::")) {
        Cursor ahead = input.fork();
        auto colons = take_colon2(ahead);
        // The identifier error belongs after the `::`.
        if (!ahead.peek_ident()) {
            return std::unexpected(ahead.error("expected identifier"));
        }
        input.advance_to(ahead);
        path.leading_colon = colons;
    }
    // Most paths have one or two segments.
    path.segments.reserve(2);
    // The reference is used only before parse_more_segments, which may grow the vector and move
    // its elements.
    PathSegment& first = path.segments.emplace_back();
    first.ident = TRY(parse_segment_ident(input));
    TRY_VOID(parse_arguments_into(input, style, first.arguments));
    TRY_VOID(parse_more_segments(input, path, style));
    return path;
}

// Reads `<T as Trait>::Name` without returning its parts, so a caller that wants the tokens must
// fork beforehand. It must also have seen the `<`, which is skipped unchecked.
Result<void> parse_qualified_path(Cursor& input, PathStyle style) {
    input.next();  // the `<`
    TRY(Type::parse(input));
    if (input.peek_keyword("as")) {
        input.next();
        TRY(Path::parse_in_type(input));
    }
    TRY(input.parse_one_punct('>'));
    if (!input.peek_puncts("::")) {
        return std::unexpected(Error(input.span(), "expected `::`"));
    }
    Path rest;
    TRY_VOID(parse_more_segments(input, rest, style));
    return {};
}

}  // namespace detail

Result<Path> Path::parse(Cursor& input) {
    return detail::parse_path(input, detail::PathStyle::Type);
}

Result<Path> Path::parse_mod_style(Cursor& input) {
    return detail::parse_path(input, detail::PathStyle::Mod);
}

Result<Path> Path::parse_in_type(Cursor& input) {
    return detail::parse_path(input, detail::PathStyle::TypeFn);
}

Result<Path> Path::parse_in_expr(Cursor& input) {
    return detail::parse_path(input, detail::PathStyle::Expr);
}

// True for `a`, false for `::a`, `a::b` and `a<T>`.
bool Path::is_ident() const {
    return !leading_colon && segments.size() == 1 && segments.front().arguments.empty();
}

// Covers only the first token, not the whole path; an empty path falls back to the call site.
Span Path::span() const {
    if (leading_colon) {
        return leading_colon->first;
    }
    if (!segments.empty()) {
        return segments.front().ident.span;
    }
    return Span::call_site();
}

void Path::to_tokens(TokenStream& out) const {
    if (leading_colon) {
        // Joint on the first colon and Alone on the second make the pair read as `::` that does
        // not join what follows.
        out.push(Punct{':', Spacing::Joint, leading_colon->first});
        out.push(Punct{':', Spacing::Alone, leading_colon->second});
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            Span a = Span::call_site();
            Span b = Span::call_site();
            // Separator i - 1 stands before segment i. A path whose segments were added in code
            // may have fewer separators, and the call-site spans then fill in.
            if (i - 1 < separators.size()) {
                a = separators[i - 1].first;
                b = separators[i - 1].second;
            }
            out.push(Punct{':', Spacing::Joint, a});
            out.push(Punct{':', Spacing::Alone, b});
        }
        out.push(segments[i].ident);
        if (!segments[i].arguments.tokens.empty()) {
            out.append(segments[i].arguments.tokens);
        }
    }
}

// All tokens share `span`. Separators are kept in step with the segments, so two names give one
// separator, and an empty list gives a path that the caller can fill.
Path Path::from_idents(std::initializer_list<std::string_view> idents, bool leading, Span span) {
    Path path;
    if (leading) {
        path.leading_colon = std::pair{span, span};
    }
    for (std::string_view text : idents) {
        if (!path.segments.empty()) {
            path.separators.emplace_back(span, span);
        }
        path.segments.push_back(PathSegment{Ident(tokens::Text(text), span), {}});
    }
    return path;
}

}  // namespace syntax
