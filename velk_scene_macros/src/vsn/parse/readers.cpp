// The small token readers the grammar rules share: whole groups, group
// contents, a loose split of call arguments, loose closures, dot chains, and
// the separators of scene lists.

#include <cstdint>
#include <string>

#include "syntax/ident.hpp"
#include "vsn/parse.hpp"

namespace vsn {

namespace {

// Reads small pieces of the notation by moving a Cursor over them: most readers peek at the next
// tree, consume it if it fits and otherwise return a spanned error. Those that keep source as
// written fork the cursor first and copy the tokens between the fork and the final position. Call
// arguments are split by a single pass that tracks closure bars and angle brackets. A reader that
// fails part way leaves the cursor where it stopped, so a caller that wants another attempt must
// fork beforehand.
std::string_view delimiter_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis:
            return "Parenthesis";
        case Delimiter::Brace:
            return "Brace";
        case Delimiter::Bracket:
            return "Bracket";
        case Delimiter::None:
            break;
    }
    return "None";
}

}  // namespace

Result<TokenStream> group_tokens(Cursor& input, Delimiter delimiter) {
    const TokenTree* tree = input.try_next();
    if (!tree) {
        return std::unexpected(input.error("expected token tree"));
    }
    if (!tree->is_group(delimiter)) {
        return std::unexpected(input.error("Expected " + std::string(delimiter_name(delimiter))));
    }
    TokenStream out;
    // The whole tree is pushed to keep the delimiters: parse_function_entry joins this stream to a
    // path to write the call out again.
    out.push(*tree);
    return out;
}

Result<TokenStream> braced_tokens(Cursor& input) {
    return TRY(delimited_group(input, Delimiter::Brace, "expected curly braces"))->stream;
}

Result<TokenStream> bracketed_tokens(Cursor& input) {
    return TRY(bracketed_group(input))->stream;
}

Result<TokenStream> parenthesized_tokens(Cursor& input) {
    return TRY(parenthesized_group(input))->stream;
}

Result<LooseTuple> parse_tuple_loose(Cursor& input) {
    LooseTuple tuple;
    tuple.group = TRY(parenthesized_group(input));
    const TokenStream& content = tuple.group->stream;
    std::size_t start = 0;
    bool in_closure = false;
    // Unbounded below on purpose: a stray `>` (of `->`, `=>`, `a > b`) makes
    // later commas stop splitting, which keeps such arguments whole.
    std::int64_t angle_depth = 0;
    // The group's own trees: nested groups, invisible ones included, stay
    // single trees and are never looked into.
    for (std::size_t i = 0; i < content.size(); ++i) {
        const TokenTree& tree = content[i];
        if (tree.is_punct()) {
            switch (tree.punct().ch) {
                case ',':
                    if (!in_closure && angle_depth == 0) {
                        tuple.pieces.push_back(LooseTuple::Piece{start, i});
                        start = i + 1;
                    }
                    break;
                case '<':
                    ++angle_depth;
                    break;
                case '>':
                    --angle_depth;
                    break;
                case '|':
                    in_closure = !in_closure;
                    break;
                default:
                    break;
            }
        }
    }
    if (start < content.size()) {
        tuple.pieces.push_back(LooseTuple::Piece{start, content.size()});
    }
    return tuple;
}

Result<TokenStream> parse_closure_loose(Cursor& input) {
    // Marks the opening bar, so that the closure can be cut out as written once its end is known.
    const Cursor begin = input.fork();
    TRY_VOID(input.parse_one_punct('|'));
    // The parameters, up to and including the closing bar.
    while (const TokenTree* tree = input.try_next()) {
        // A bar inside a group is not seen, since the group is one tree. If the closing bar is
        // missing, the loop runs to the end of the input and the `->` reader below reports the
        // error.
        if (tree->is_punct('|')) {
            break;
        }
    }
    if (input.peek_group(Delimiter::Brace)) {
        input.next();
    } else {
        TRY_VOID(input.parse_punct("->"));
        // The path is parsed only to check it and move past it; its tokens reach the result
        // through tokens_between.
        TRY_VOID(Path::parse(input));
        if (!input.peek_group(Delimiter::Brace)) {
            return std::unexpected(input.error("expected `{`"));
        }
        input.next();
    }
    return tokens_between(begin, input);
}

Result<TokenStream> parse_extended_dot_expression(Cursor& input) {
    const Cursor begin = input.fork();
    while (input.peek_punct('.')) {
        input.next();
        if (syntax::peek_non_keyword_ident(input)) {
            input.next();
        } else if (input.peek_literal() &&
                   input.peek_tree()->literal().kind() == tokens::LiteralKind::Integer) {
            const tokens::Literal& index = input.peek_tree()->literal();
            if (!index.suffix().empty()) {
                return std::unexpected(Error(index.span, "expected unsuffixed integer"));
            }
            input.next();
        } else {
            return std::unexpected(input.error("expected identifier or integer"));
        }
        if (input.peek_group(Delimiter::Parenthesis)) {
            input.next();  // a method call's arguments, kept as written
        }
    }
    return tokens_between(begin, input);
}

std::optional<Ident> take_last_path_ident(Path& path) {
    if (path.segments.empty()) {
        return std::nullopt;
    }
    // Moved out before pop_back destroys the segment. `a::B::C` returns `C` and leaves `a::B` with
    // one separator; a lone `B` leaves an empty path and has no separator to remove.
    Ident ident = std::move(path.segments.back().ident);
    path.segments.pop_back();
    if (!path.separators.empty()) {
        path.separators.pop_back();
    }
    return ident;
}

bool TwoMinus::peek(const Cursor& input) {
    // peek_puncts("--") spelled out: this runs after every entry.
    const TokenTree* first = input.peek_tree();
    // The joint test tells `--` from `- -`. The spacing of the second `-` is not tested, so `---`
    // also begins with a separator.
    return first != nullptr && first->is_punct('-') &&
           first->punct().spacing == tokens::Spacing::Joint && input.peek_punct('-', 1);
}

Result<TwoMinus> TwoMinus::parse(Cursor& input) {
    if (!peek(input)) {
        // The punctuation error's placement, without consuming a `- -`.
        Cursor probe = input.fork();
        Result<std::vector<Span>> probed = probe.parse_punct("--");
        // The probe may accept a spaced `- -` that peek refused; then there is no error to reuse
        // and one is made at the current token. Only the fork has moved, so `input` is unchanged.
        return std::unexpected(probed ? Error(input.span(), "expected `--`") : probed.error());
    }
    // The two characters are there: peek saw them.
    const Span first = input.next().punct().span;
    const Span second = input.next().punct().span;
    return TwoMinus{{first, second}};
}

Result<CommaOrTwoMinus> CommaOrTwoMinus::parse(Cursor& input) {
    if (input.peek_punct(',')) {
        input.next();
    } else if (TwoMinus::peek(input)) {
        input.next();  // the two `-` just seen
        input.next();
    } else {
        return std::unexpected(input.error("Expected ',' or '--'"));
    }
    // The result does not tell which separator was read; VsnSceneListItems::parse notes a comma's
    // span before it calls this.
    return CommaOrTwoMinus{};
}

}  // namespace vsn
