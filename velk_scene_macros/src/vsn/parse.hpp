#pragma once

// The scene notation's parser: the shared token readers and separators, and
// the entry point that parses a whole macro input. The grammar rules are the
// `parse` operations of the nodes in types.hpp (vsn/parse/*.cpp).
//
// Every reader consumes exactly what it reads and returns its value or a
// spanned error; none of them throws (tokens_between's internal check aside).

#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/error.hpp"
#include "syntax/ident.hpp"
#include "syntax/path.hpp"
#include "velk_macro_utils/path_type.hpp"
#include "vsn/types.hpp"

namespace vsn {

using syntax::tokens_between;
using tokens::Delimiter;
using tokens::Group;
using tokens::TokenTree;

// One token tree that must be a group delimited by `delimiter`; returns a
// stream holding that group, delimiters included. Errors (cursor errors):
// "expected token tree" at the end, "Expected Parenthesis" (or Brace,
// Bracket, None) after a tree of another kind was consumed.
Result<TokenStream> group_tokens(Cursor& input, Delimiter delimiter);

// The next group delimited by `delimiter`, consumed; otherwise the cursor
// error `expected`. Inline: it stands before every tuple, argument list and
// related list.
inline Result<const Group*> delimited_group(Cursor& input, Delimiter delimiter,
                                            const char* expected) {
    if (!input.peek_group(delimiter)) {
        return std::unexpected(input.error(expected));
    }
    return &input.next().group();
}

// The next `[ ]` or `( )` group, consumed. Errors (cursor errors): "expected
// square brackets", "expected parentheses".
inline Result<const Group*> bracketed_group(Cursor& input) {
    return delimited_group(input, Delimiter::Bracket, "expected square brackets");
}
inline Result<const Group*> parenthesized_group(Cursor& input) {
    return delimited_group(input, Delimiter::Parenthesis, "expected parentheses");
}

// The inner tokens of the next `{ }`, `[ ]` or `( )` group, unexamined.
// Errors (cursor errors): "expected curly braces", and those of the group
// readers above.
Result<TokenStream> braced_tokens(Cursor& input);
Result<TokenStream> bracketed_tokens(Cursor& input);
Result<TokenStream> parenthesized_tokens(Cursor& input);

// A `( )` group split at its top-level commas without parsing the pieces.
// A comma splits only outside closure bars and at angle depth 0; every `<`
// and `>` counts (also those of `->`, `>=`, `a < b`), each `|` flips the
// closure state. An empty last piece is dropped; other empty pieces are
// kept. The pieces are ranges [begin, end) of the group's trees, read in
// place.
struct LooseTuple {
    struct Piece {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    const Group* group = nullptr;
    tokens::pool::Vector<Piece> pieces;

    // A cursor over one piece alone. Errors at its end point at the group's
    // closing parenthesis.
    Cursor cursor(const Piece& piece) const {
        return Cursor(group->stream, piece.begin, piece.end, group->close);
    }
};

// Splits the next `( )` group. Error: "expected parentheses" (a cursor error).
Result<LooseTuple> parse_tuple_loose(Cursor& input);

// A closure with a block body, `|params| { body }` or `|params| -> Path {
// body }`, as written.
Result<TokenStream> parse_closure_loose(Cursor& input);

// A chain of `.member` and `.method(args)` links, as written; empty when no
// `.` follows.
Result<TokenStream> parse_extended_dot_expression(Cursor& input);

// VsnType::parse for a path that a fork has already read (to classify it):
// `input` stands at the path, `after_path` is that fork, past it.
Result<VsnType> parse_type_with_path(Cursor& input, const Cursor& after_path, Path path);

// Removes the path's last segment (its generic arguments dropped) and the
// `::` before it; returns the segment's identifier, or nothing for a path
// without segments.
std::optional<Ident> take_last_path_ident(Path& path);

// `..`: a struct update, or the range operator after a value.
inline bool peek_two_dots(const Cursor& input) {
    return input.peek_punct('.') && input.peek_punct('.', 1);
}

// The enum variant of a typed value: a path classed Enum or TypeConst gives
// up its last segment to it; any other keeps it.
inline std::optional<Ident> take_enum_variant(Path& path, velk_macro_utils::PathType path_type) {
    if (path_type == velk_macro_utils::PathType::Enum ||
        path_type == velk_macro_utils::PathType::TypeConst) {
        return take_last_path_ident(path);
    }
    return std::nullopt;
}

// `--`, the separator of the entities of a scene list.
struct TwoMinus {
    std::array<Span, 2> spans;

    // A `-` joint to a second `-`; whatever follows does not matter.
    static bool peek(const Cursor& input);
    // Error: "expected `--`" (a punctuation error).
    static Result<TwoMinus> parse(Cursor& input);
};

// A scene-list separator, `,` or `--`. A caller that needs a comma's span
// takes it from the cursor before parsing the separator.
struct CommaOrTwoMinus {
    // Error: "Expected ',' or '--'" (a cursor error).
    static Result<CommaOrTwoMinus> parse(Cursor& input);
};

// `#Name`: the identifier of a named-entity reference (the `#` is not kept).
struct EntityNameIdent {
    Ident ident;

    // Inline: every entity name and reference is one.
    static Result<EntityNameIdent> parse(Cursor& input) {
        TRY_VOID(input.parse_one_punct('#'));
        return EntityNameIdent{TRY(syntax::parse_ident(input))};
    }
};

// The walk of parse_comma_list: `parse_element` (Cursor& -> Result<void>)
// reads one element and keeps it wherever its caller wants it.
template <class ParseElement>
Result<void> for_each_comma_element(Cursor& input, ParseElement&& parse_element) {
    while (!input.at_end()) {
        TRY_VOID(parse_element(input));
        if (input.at_end()) {
            break;
        }
        if (!input.peek_punct(',')) {
            TRY_VOID(parse_element(input));
        }
        TRY_VOID(input.parse_one_punct(','));
    }
    return {};
}

// The comma-separated elements of a group's content: `a, b`, `a, b,` and
// also `a b, c` (an element right after another is read without a comma once,
// then a comma is required). Errors: the element parser's, and "expected `,`"
// (a punctuation error).
template <class Parse>
auto parse_comma_list(Cursor& input, Parse&& parse_element)
    -> Result<tokens::pool::Vector<typename std::invoke_result_t<Parse&, Cursor&>::value_type>> {
    tokens::pool::Vector<typename std::invoke_result_t<Parse&, Cursor&>::value_type> elements;
    TRY_VOID(for_each_comma_element(input, [&](Cursor& element) -> Result<void> {
        elements.push_back(TRY(parse_element(element)));
        return {};
    }));
    return elements;
}

// Parses the whole of a macro input as the root `Root` (VsnRoot or
// VsnListRoot); a token left over after the root is the error "unexpected
// token" at that token. End-of-input errors point at the call site.
template <class Root>
Result<Root> parse_whole(const TokenStream& input) {
    Cursor cursor = Cursor::over_input(input);
    Root root = TRY(Root::parse(cursor));
    if (!cursor.at_end()) {
        return std::unexpected(Error(cursor.span(), "unexpected token"));
    }
    return root;
}

}  // namespace vsn
