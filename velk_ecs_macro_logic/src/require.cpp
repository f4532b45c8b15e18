// The structured arguments of the component attributes: one entry of
// `#[require(...)]`, and the argument lists of `#[relationship(...)]` and
// `#[relationship_target(...)]`.

#include <optional>
#include <utility>

#include "syntax/lookahead.hpp"
#include "tokens/quote.hpp"
#include "velk_ecs_macro_logic/component.hpp"
#include "velk_macro_utils/text.hpp"

namespace velk_ecs_macro_logic {

namespace {

// A raw name such as `r#Type` counts as not upper-case, because its first character is taken to be
// `r`.
bool starts_upper(const syntax::PathSegment& segment) {
    return velk_macro_utils::text::is_uppercase(segment_first_char(segment));
}

// The type keyword's `= Type` and the flag keyword of a relationship
// attribute's arguments, read in any order; the last type counts.
struct RelationshipArgs {
    // Stays empty when the type keyword is absent; the callers turn that into their own error.
    std::optional<syntax::Type> type;
    bool flag = false;
};

// The flag keyword comes first in the template arguments. An empty list is accepted here and gives
// no type and no flag.
template <class FlagKeyword, class TypeKeyword>
Result<RelationshipArgs> parse_relationship_args(Cursor& input) {
    RelationshipArgs args;
    while (!input.at_end()) {
        syntax::Lookahead look(input);
        // Both keywords are offered to the same `look`, whose error is returned when neither
        // matches.
        if (look.peek(FlagKeyword::peek(input), FlagKeyword::display())) {
            TRY(FlagKeyword::parse(input));
            args.flag = true;
        } else if (look.peek(TypeKeyword::peek(input), TypeKeyword::display())) {
            TRY(TypeKeyword::parse(input));
            TRY(input.expect_punct('='));
            args.type = TRY(syntax::Type::parse(input));
        } else {
            return std::unexpected(look.error());
        }
        // A comma is demanded only between entries, so a trailing one is accepted and a missing
        // one is an error.
        if (!input.at_end()) {
            TRY(input.parse_one_punct(','));
        }
    }
    return args;
}

}  // namespace

// An empty name gives U+0000 and text that does not decode gives U+FFFD; neither is an upper-case
// letter.
char32_t segment_first_char(const syntax::PathSegment& segment) {
    if (segment.ident.raw) {
        return U'r';
    }
    std::string_view text = segment.ident.text.view();
    if (text.empty()) {
        return U'\0';
    }
    std::size_t pos = 0;
    return velk_macro_utils::text::decode_next(text, pos).value_or(U'\uFFFD');
}

// `Type`, `Type { .. }`, `Type(..)`, `Type::new(..)`, `Enum::Variant`,
// `Type = expr`: the type to require and the closure that makes its value.
Result<Require> Require::parse(Cursor& input) {
    syntax::Path path = TRY(syntax::Path::parse(input));
    const auto& segments = path.segments;
    // Judged by capitals alone: `Enum::Variant` and `a::Enum::Variant` qualify, `Type`, `a::Type`
    // and `Type::new` do not. The size test must precede the look at the second-to-last segment.
    const bool names_variant = starts_upper(segments.back()) && segments.size() >= 2 &&
                               starts_upper(segments[segments.size() - 2]);
    bool constructor_call = false;
    std::optional<TokenStream> func;
    if (input.peek_punct('=')) {
        input.next();
        syntax::Expr value = TRY(syntax::Expr::parse(input));
        func = tokens::quote<"|| #value">(std::move(value.tokens));
    } else if (input.peek_group(tokens::Delimiter::Brace)) {
        TokenStream content = TRY(input.parse_group_content(tokens::Delimiter::Brace));
        // Each closure is built from the full path, so this has to happen before the last segment
        // is dropped further down.
        func = tokens::quote<"|| #path { #content }">(path, std::move(content));
    } else if (input.peek_group(tokens::Delimiter::Parenthesis)) {
        TokenStream content = TRY(input.parse_group_content(tokens::Delimiter::Parenthesis));
        func = tokens::quote<"|| #path ( #content )">(path, std::move(content));
        // `Type(1)` builds the type itself, while the lower-case end of `Type::new(1)` marks a
        // function whose type is the segment before.
        constructor_call = !starts_upper(segments.back());
    } else if (names_variant) {
        func = tokens::quote<"|| #path">(path);
    }
    if (names_variant || constructor_call) {
        // Only a constructor call can fail this test, since `names_variant` already implies two
        // segments.
        if (segments.size() < 2) {
            // `make(1)`: a function call alone names no component type.
            return std::unexpected(
                Error::spanned(tokens::to_token_stream(path),
                               "A required component must name its type, as in `Type(..)` or "
                               "`Type = make(..)`."));
        }
        // Segments and separators shrink together to stay in step. `Type::new(1)` leaves the path
        // `Type` with the closure `|| Type::new(1)`; `Enum::Variant` leaves `Enum`.
        path.segments.pop_back();
        path.separators.pop_back();
    }
    // For a plain `Type`, `func` is still empty, meaning no closure was given.
    return Require{std::move(path), std::move(func)};
}

// The flag is optional and the type is not. The check runs once the list is used up, so the error
// sits at its end.
Result<Relationship> Relationship::parse(Cursor& input) {
    RelationshipArgs args =
        TRY((parse_relationship_args<kw::allow_self_referential, kw::relationship_target>(input)));
    if (!args.type) {
        return std::unexpected(missing_relationship_target_error(input));
    }
    return Relationship{std::move(*args.type), args.flag};
}

// Same rule as `Relationship::parse`, with `relationship` as the required key.
Result<RelationshipTarget> RelationshipTarget::parse(Cursor& input) {
    RelationshipArgs args =
        TRY((parse_relationship_args<kw::linked_spawn, kw::relationship>(input)));
    if (!args.type) {
        return std::unexpected(missing_relationship_error(input));
    }
    return RelationshipTarget{std::move(*args.type), args.flag};
}

Error missing_relationship_target_error(const Cursor& input) {
    return Error(input.span(), "Missing `relationship_target = X` attribute");
}

Error missing_relationship_error(const Cursor& input) {
    return Error(input.span(), "Missing `relationship = X` attribute");
}

}  // namespace velk_ecs_macro_logic
