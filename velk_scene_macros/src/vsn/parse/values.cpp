// Values (field values, tuple elements, range ends) and call arguments. Only
// a few value forms are read structurally; everything else is kept as the
// user's tokens for the generator to emit unchanged.

#include <algorithm>

#include "syntax/ident.hpp"
#include "syntax/lit.hpp"
#include "velk_macro_utils/path_type.hpp"
#include "vsn/parse.hpp"

namespace vsn {

using velk_macro_utils::PathType;

namespace {

constexpr const char* kInvalidValue =
    "Unexpected input: Invalid VsnValue. This does not match any expected VSN value type.";

// `const { .. }` and `unsafe { .. }`: the keyword and a new block, spanned at
// the call site, around the block's inner tokens.
Result<VsnValue> parse_keyword_block(Cursor& input) {
    TokenStream tokens;
    tokens.push(input.next());
    tokens.push_group(Delimiter::Brace, TRY(braced_tokens(input)));
    return VsnValue{VsnValue::Expression{std::move(tokens)}};
}

// A call or macro call, `f(..)`, `a::f(..)`, `vec![..]`: the path (already
// read), the `!` and a new group of the same delimiter around the inner
// tokens.
Result<VsnValue> parse_call(Cursor& input, const Path& path) {
    TokenStream tokens = tokens::to_token_stream(path);
    if (input.peek_punct('!')) {
        tokens.push(input.next());
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        tokens.push_group(Delimiter::Parenthesis, TRY(parenthesized_tokens(input)));
    } else if (input.peek_group(Delimiter::Bracket)) {
        tokens.push_group(Delimiter::Bracket, TRY(bracketed_tokens(input)));
    } else if (input.peek_group(Delimiter::Brace)) {
        tokens.push_group(Delimiter::Brace, TRY(braced_tokens(input)));
    } else {
        return std::unexpected(input.error("Unexpected input after function name"));
    }
    return VsnValue{VsnValue::Expression{std::move(tokens)}};
}

// A value that starts with an identifier: a variable, a typed value, a
// constant path, or a call.
// The path is read once, by a fork, and reused by the form it selects.
Result<VsnValue> parse_path_value(Cursor& input) {
    Cursor fork = input.fork();
    Path path = TRY(Path::parse(fork));
    if (path.segments.size() == 1 && (fork.at_end() || fork.peek_punct(','))) {
        if (path.segments.front().arguments.empty()) {
            // The path is the one identifier the caller saw.
            input.advance_to(fork);
            return VsnValue{VsnValue::IdentValue{std::move(path.segments.front().ident)}};
        }
        return VsnValue{VsnValue::IdentValue{TRY(syntax::parse_ident(input))}};
    }
    switch (PathType::new_(path)) {
        case PathType::Type:
        case PathType::Enum:
        case PathType::TypeConst:
            return VsnValue{
                VsnValue::Type{TRY(parse_type_with_path(input, fork, std::move(path)))}};
        case PathType::Const:
            input.advance_to(fork);
            return VsnValue{VsnValue::Expression{tokens::to_token_stream(path)}};
        case PathType::TypeFunction:
        case PathType::Function:
            break;
    }
    input.advance_to(fork);
    return parse_call(input, path);
}

// One value without a trailing range.
Result<VsnValue> parse_range_start(Cursor& input) {
    if (input.peek_group(Delimiter::Brace)) {
        return VsnValue{VsnValue::Expression{TRY(braced_tokens(input))}};
    }
    if ((input.peek_keyword("const") || input.peek_keyword("unsafe")) &&
        input.peek_group(Delimiter::Brace, 1)) {
        return parse_keyword_block(input);
    }
    if (input.peek_punct('|')) {
        return VsnValue{VsnValue::Closure{TRY(parse_closure_loose(input))}};
    }
    if (syntax::peek_non_keyword_ident(input)) {
        return parse_path_value(input);
    }
    if (syntax::Lit::peek(input)) {
        return VsnValue{VsnValue::LitValue{TRY(syntax::Lit::parse(input))}};
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        return VsnValue{VsnValue::Tuple{TRY(VsnTuple::parse(input))}};
    }
    if (input.peek_punct('#')) {
        return VsnValue{VsnValue::EntityRef{TRY(EntityNameIdent::parse(input)).ident}};
    }
    return std::unexpected(input.error(kInvalidValue));
}

}  // namespace

Result<VsnValue> VsnValue::parse(Cursor& input) {
    // Values nest through tuples, typed values and ranges: bound the depth.
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    Result<VsnValue> start = parse_range_start(input);
    if (!start || !peek_two_dots(input)) {
        return start;
    }
    VsnValue value = std::move(*start);
    input.next();
    input.next();
    Range range;
    if (input.peek_punct('=')) {
        input.next();
        range.inclusive = true;
    }
    range.start = std::make_unique<VsnValue>(std::move(value));
    range.end = std::make_unique<VsnValue>(TRY(VsnValue::parse(input)));
    return VsnValue{std::move(range)};
}

Result<VsnTuple> VsnTuple::parse(Cursor& input) {
    const Group& group = *TRY(parenthesized_group(input));
    Cursor inner = Cursor::over_group(group);
    VsnTuple tuple;
    // Usually one value per tree, as in `(1 1 1)`.
    tuple.values.reserve(group.stream.size());
    while (!inner.at_end()) {
        tuple.values.push_back(TRY(VsnValue::parse(inner)));
    }
    return tuple;
}

Result<VsnFnArgs> VsnFnArgs::parse(Cursor& input) {
    const LooseTuple tuple = TRY(parse_tuple_loose(input));
    VsnFnArgs args;
    args.args.reserve(tuple.pieces.size());
    for (const LooseTuple::Piece& piece : tuple.pieces) {
        Cursor cursor = tuple.cursor(piece);
        args.args.push_back(VsnFnArg::parse(cursor));
        if (!cursor.at_end()) {
            return std::unexpected(Error(cursor.span(), "unexpected token"));
        }
    }
    return args;
}

VsnFnArg VsnFnArg::parse(Cursor& input) {
    // `#Name` and `[#a, #b]` are read on a fork, kept only when they match
    // exactly; anything else is the argument's tokens as written.
    if (input.peek_punct('#')) {
        Cursor fork = input.fork();
        if (Result<EntityNameIdent> name = EntityNameIdent::parse(fork)) {
            input.advance_to(fork);
            return VsnFnArg{EntityRef{std::move(name->ident)}};
        }
    } else if (input.peek_group(Delimiter::Bracket)) {
        Cursor fork = input.fork();
        Cursor inner = Cursor::over_group(fork.next().group());
        Result<tokens::pool::Vector<VsnValue>> values = parse_comma_list(inner, VsnValue::parse);
        if (values && fork.at_end() && std::ranges::all_of(*values, [](const VsnValue& value) {
                return std::holds_alternative<VsnValue::EntityRef>(value.v);
            })) {
            input.advance_to(fork);
            return VsnFnArg{EntityRefList{std::move(*values)}};
        }
    }
    return VsnFnArg{Tokens{input.take_rest()}};
}

}  // namespace vsn
