// Focused tests of the generator's operations: tuple nesting, warning
// blocks and their spans, the brace check, the name table and hoisting, and
// tables of typed values and values in each rendering with their errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.hpp"
#include "syntax/testing.hpp"
#include "tokens/display.hpp"
#include "vsn/parse.hpp"

namespace vsn::testing {
namespace {

using tokens::Delimiter;
using tokens::TokenStream;
using tokens::TokenTree;

// Text form used by the expected strings. Spans do not show in it, so tests about positions
// compare spans separately.
std::string spaced(const TokenStream& s) {
    return tokens::to_spaced_string(s);
}

// Parses one T from source text. The node owns its tokens, so it may outlive the local stream it
// was read from. Parsing stops after the first complete node and the cursor's rest is not
// examined, so each source should hold exactly one node.
template <class T>
T parse_node(std::string_view source) {
    TokenStream stream = syntax::testing::lex(source);
    Cursor cursor = Cursor::over_input(stream);
    Result<T> node = T::parse(cursor);
    if (!node) {
        // Thrown because a function that returns a value cannot use the ASSERT macros; the test
        // fails with the source and the parse error in its message.
        throw std::runtime_error("does not parse: " + std::string(source) + ": " +
                                 syntax::testing::describe(node.error()));
    }
    return std::move(*node);
}

// --- Tuple nesting ---

TEST(AutoNestTuple, NestsInTheLastElementPastElevenParts) {
    struct Row {
        std::size_t parts;
        std::string expected;
    };
    // Up to 11 parts stay flat. Beyond that the tuple is a pair: the first 11 parts, then the rest
    // nested by the same rule. A rest of one part stands bare, so 12 ends in `, l )`, while 13
    // ends in `( l , m )`. 22 is the last count with two levels and 23 the first with three.
    const std::vector<Row> rows = {
        {0, "()"},
        {1, "a"},
        {2, "( a , b )"},
        {11, "( a , b , c , d , e , f , g , h , i , j , k )"},
        {12, "( ( a , b , c , d , e , f , g , h , i , j , k ) , l )"},
        {13, "( ( a , b , c , d , e , f , g , h , i , j , k ) , ( l , m ) )"},
        {22,
         "( ( a , b , c , d , e , f , g , h , i , j , k ) , ( l , m , n , o , p , q , r , s , t , "
         "u , v ) )"},
        {23,
         "( ( a , b , c , d , e , f , g , h , i , j , k ) , ( ( l , m , n , o , p , q , r , s , "
         "t , u , v ) , w ) )"},
    };
    for (const Row& row : rows) {
        std::vector<TokenStream> parts;
        for (std::size_t i = 0; i < row.parts; ++i) {
            TokenStream part;
            // Parts are named by letter, so a row can have at most 26 of them; the largest here,
            // 23, ends at `w`.
            part.push(Ident(std::string(1, static_cast<char>('a' + i)), Span::call_site()));
            parts.push_back(std::move(part));
        }
        TokenStream out;
        AutoNestTuple{parts}.to_tokens(out);
        EXPECT_EQ(spaced(out), row.expected) << row.parts << " parts";
    }
}

// The elements of a tuple group: the trees between its commas.
std::vector<TokenStream> tuple_elements(const TokenStream& stream) {
    // Starts with one element, so n commas give n + 1 elements: `a , b` gives two and an empty
    // stream gives one empty element. Commas inside nested groups are not seen, as a group is a
    // single tree.
    std::vector<TokenStream> elements(1);
    for (const TokenTree& tree : stream) {
        if (tree.is_punct(',')) {
            elements.emplace_back();
        } else {
            elements.back().push(tree);
        }
    }
    return elements;
}

// What shape_of measures. `( a , b )` gives parts a and b, depth 1 and widest 2; a lone `a` gives
// depth 0 and widest 0, as no tuple surrounds it.
struct TupleShape {
    std::vector<std::string> parts;  // the leaves, in their order
    std::size_t depth = 0;           // of the deepest part
    std::size_t widest = 0;          // elements of the widest tuple
};

// Walks nested tuples of one-identifier parts with an explicit stack.
TupleShape shape_of(const TokenStream& out) {
    TupleShape shape;
    std::vector<std::pair<TokenStream, std::size_t>> pending;
    pending.emplace_back(out, 0);
    while (!pending.empty()) {
        // Moved out before the pop, because the pop destroys the entry and the loop below appends
        // to the same vector.
        auto [stream, depth] = std::move(pending.back());
        pending.pop_back();
        // A single identifier is a leaf. Anything else is taken to be exactly one tuple group,
        // which holds for streams built from one-identifier parts.
        if (stream.size() == 1 && stream[0].is_ident()) {
            shape.parts.push_back(stream[0].ident().text.str());
            shape.depth = std::max(shape.depth, depth);
            continue;
        }
        std::vector<TokenStream> elements = tuple_elements(stream[0].group().stream);
        shape.widest = std::max(shape.widest, elements.size());
        // Pushed last to first, so the stack yields the elements left to right and shape.parts
        // comes out in source order.
        for (std::size_t i = elements.size(); i-- > 0;) {
            pending.emplace_back(std::move(elements[i]), depth + 1);
        }
    }
    return shape;
}

// Up to 1,000 parts nest in the last element; past that a balanced tree of
// tuples of at most 11 keeps the depth logarithmic, the parts in order.
TEST(AutoNestTuple, LongListsNestAsABalancedTree) {
    struct Row {
        std::size_t parts;
        std::size_t depth;
    };
    // In the chain, 1000 = 90 * 11 + 10: ninety pairs each split off 11 parts and the last 10 form
    // one more tuple, which puts the deepest part at level 91. The balanced rows need the smallest
    // d with 11^d at least the count: 11^3 is 1331, 11^4 is 14641 and 11^5 is 161051.
    const std::vector<Row> rows = {
        {1000, 91},   // the chain: one level per 11 parts
        {1001, 3},    // 11 * 11 < 1001 <= 11 * 11 * 11
        {1331, 3},    // exactly full
        {1332, 4},    // one more
        {100000, 5},  // 11^4 < 100,000 <= 11^5
    };
    for (const Row& row : rows) {
        std::vector<TokenStream> parts(row.parts);
        // Names are kept in the order the parts are made, so comparing them with shape.parts
        // checks that nothing is lost, repeated or reordered.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < row.parts; ++i) {
            names.push_back("p" + std::to_string(i));
            parts[i].push(Ident(tokens::Text(names.back()), Span::call_site()));
        }
        TokenStream out;
        AutoNestTuple{parts}.to_tokens(out);
        TupleShape shape = shape_of(out);
        EXPECT_EQ(shape.parts, names) << row.parts << " parts";
        EXPECT_EQ(shape.depth, row.depth) << row.parts << " parts";
        // The limit of 11 elements must hold in both forms, the chain and the balanced tree.
        EXPECT_LE(shape.widest, 11u) << row.parts << " parts";
    }
}

// Up to 1,000 patches in a row share one block; a longer run gives each
// entry's statements a block of their own, so that thousands of `let
// __value` scopes do not nest inside one another.
TEST(EntityCodegen, LongRunsOfPatchesBraceEachEntry) {
    // The two pairs sit on either side of the limit: 1000 entries open one block between them,
    // 1001 entries open 1001 blocks.
    for (auto [entries, blocks] : {std::pair{1000u, 1u}, std::pair{1001u, 1001u}}) {
        std::string call = "vsn! { ";
        for (std::size_t i = 0; i < entries; ++i) {
            call += "Size { w: 1 } ";
        }
        std::string out = spaced(expand(call + "}").tokens);
        std::size_t found = 0;
        // Each block of patch statements opens with this text, so counting its occurrences counts
        // the blocks. Searching on from at + 1 finds the next one.
        for (std::size_t at = out.find("{ let __value"); at != std::string::npos;
             at = out.find("{ let __value", at + 1)) {
            ++found;
        }
        EXPECT_EQ(found, blocks) << entries << " entries";
    }
}

// The body of a root expansion without preamble: the contents of its
// `SCENE::SceneScope(..)` or `SCENE::SceneListScope(..)`.
std::string body_of(const std::string& call) {
    Expansion e = expand(call);
    // The scope call's argument group is the last tree of an expansion. The emptiness test has to
    // come first, since back() needs at least one tree.
    if (e.tokens.empty() || !e.tokens.back().is_group(Delimiter::Parenthesis)) {
        throw std::runtime_error("no scope call: " + call);
    }
    return spaced(e.tokens.back().group().stream);
}

// An entity's parts (scene entries, and runs of patches between them) and a
// list's items are written straight into their nested tuples; they must
// nest exactly as the same parts rendered alone and nested by AutoNestTuple.
TEST(AutoNestTuple, EntityPartsAndListItemsNestLikeTheirPartsAlone) {
    // The counts lie around the nesting steps: 11 is the last flat tuple, 12 and 13 leave a rest
    // of one and two, and 22, 23 and 24 repeat this one level further down.
    for (std::size_t n : {1u, 2u, 11u, 12u, 13u, 22u, 23u, 24u}) {
        std::string entity;  // parts alternate: a scene, then a run of two patches
        std::string list;
        std::vector<TokenStream> entity_parts;
        std::vector<TokenStream> list_items;
        for (std::size_t i = 0; i < n; ++i) {
            // Scenes and patch runs must alternate. Two patch runs side by side would merge into
            // one run and the entity would have fewer than n parts. With n = 2 the entity is
            // `@s0() P1 Q1`.
            std::string part = i % 2 == 0
                                   ? "@s" + std::to_string(i) + "() "
                                   : "P" + std::to_string(i) + " Q" + std::to_string(i) + " ";
            entity += part;
            // The separator goes in front of every item but the first, so the list has no trailing
            // `--`.
            list += (i > 0 ? "-- " : "") + part;
            // Rendering a part by itself gives the same tokens as rendering it in place because
            // the parts contain no `#Name` and no expression; those are numbered from zero in each
            // expansion and would differ.
            Expansion alone = expand("vsn! { " + part + "}");
            entity_parts.push_back(alone.tokens.back().group().stream);
            Expansion item = expand("vsn_list! { " + part + "}");
            list_items.push_back(item.tokens.back().group().stream);
        }
        // The separately rendered parts are nested by AutoNestTuple, whose own shapes are pinned
        // by the tests above, and serve as the reference for the direct writing.
        TokenStream expected_entity;
        AutoNestTuple{entity_parts}.to_tokens(expected_entity);
        EXPECT_EQ(body_of("vsn! { " + entity + "}"), spaced(expected_entity)) << n << " parts";
        TokenStream expected_list;
        AutoNestTuple{list_items}.to_tokens(expected_list);
        EXPECT_EQ(body_of("vsn_list! { " + list + "}"), spaced(expected_list)) << n << " items";
    }
}

// --- Warning blocks ---

// Every token of `stream`, groups as their opening and closing spans.
void collect_spans(const TokenStream& stream, std::vector<std::pair<std::string, Span>>& out) {
    // Depth first in source order: a group's opening span comes before its contents and its
    // closing span after them, so delimiters are checked as well as tokens.
    for (const TokenTree& tree : stream) {
        if (tree.is_group()) {
            out.emplace_back("group", tree.group().open);
            collect_spans(tree.group().stream, out);
            out.emplace_back("group-close", tree.group().close);
        } else {
            // spaced() takes a stream, so a single token is wrapped in one to get its text.
            TokenStream one;
            one.push(tree);
            out.emplace_back(spaced(one), tree.span());
        }
    }
}

TEST(DeprecationWarning, NameAndNoteAtCallSiteEverythingElseAtTheInput) {
    // A position that differs from the call site, so that a token carrying the wrong one of the
    // two spans is noticed.
    Span at = Span::lexed(7, 9);
    TokenStream block = deprecation_warning(at, "DEPRECATED_COMMAS", "a note");
    EXPECT_EQ(spaced(block),
              "{ # [ allow ( dead_code ) ] # [ allow ( non_camel_case_types ) ] # [ allow ( "
              "non_snake_case ) ] fn DEPRECATED_COMMAS () { # [ deprecated ( note = \"a note\" ) "
              "] # [ allow ( non_upper_case_globals ) ] const warning : () = () ; let _ = "
              "warning ; } }");
    std::vector<std::pair<std::string, Span>> spans;
    collect_spans(block, spans);
    for (const auto& [text, span] : spans) {
        // Only the function name and the note literal, quotes included, belong to the call site.
        // Every other token, the group delimiters among them, must carry the input's span.
        bool call_site = text == "DEPRECATED_COMMAS" || text == "\"a note\"";
        EXPECT_EQ(span, call_site ? Span::call_site() : at) << text;
    }
}

TEST(DeprecationWarning, EscapesTheNote) {
    TokenStream block = deprecation_warning(Span::call_site(), "W", "say \"hi\" \\ now");
    EXPECT_NE(spaced(block).find("note = \"say \\\"hi\\\" \\\\ now\""), std::string::npos);
}

// The spans of the warning blocks in an expansion, by warning name: the
// span of the block's `fn`.
std::vector<std::string> warning_spans(const TokenStream& out) {
    // The work list holds pointers into the group streams of `out`, which is not changed during
    // the walk, so they stay valid.
    std::vector<std::string> found;
    std::vector<const TokenStream*> work{&out};
    while (!work.empty()) {
        const TokenStream* level = work.back();
        work.pop_back();
        // Written as i + 1 < size because size is unsigned: size - 1 would wrap around on an empty
        // group.
        for (std::size_t i = 0; i + 1 < level->size(); ++i) {
            const TokenTree& t = (*level)[i];
            // The identifier after `fn` is the warning's name, and the span recorded is that of
            // `fn` itself, which stands at the input being warned about.
            if (t.is_ident("fn") && (*level)[i + 1].is_ident()) {
                found.push_back((*level)[i + 1].ident().text + " @ " + t.span().debug_string());
            }
        }
        for (const TokenTree& t : *level) {
            if (t.is_group()) {
                work.push_back(&t.group().stream);
            }
        }
    }
    // The stack does not visit groups in source order, so the list is sorted to make it
    // comparable. The order is that of the text; the order of the blocks themselves is checked in
    // OrderIsBraceCommasThenEntities.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Warnings, BlocksStandAtTheInputTheyWarnAbout) {
    // The lexer numbers columns of the whole call text from 1.
    Expansion e = expand("vsn_list!((A), B, Children [ C, D ])");
    // Column 11 is the `(` of `(A)`, 14 and 17 are the commas of the outer list and 31 is the
    // comma between C and D. The brace warning concerns the macro call as a whole and so stands at
    // the call site.
    EXPECT_EQ(warning_spans(e.tokens), (std::vector<std::string>{
                                           "DEPRECATED_COMMAS @ 1:14",
                                           "DEPRECATED_COMMAS @ 1:17",
                                           "DEPRECATED_COMMAS @ 1:31",
                                           "DEPRECATED_PARENTHESES @ 1:11",
                                           "USE_BRACE_FOR_VSN_MACRO @ call_site",
                                       }));
}

TEST(Warnings, OrderIsBraceCommasThenEntities) {
    Expansion e = expand("vsn_list!((A), (B Children [ C, D ]))");
    std::string text = spaced(e.tokens);
    std::vector<std::string> names;
    // Reads the names from the rendered text from left to right, which keeps the order of the
    // blocks. A name starts three characters after the match and runs to the next space.
    for (std::size_t at = text.find("fn "); at != std::string::npos;
         at = text.find("fn ", at + 1)) {
        names.push_back(text.substr(at + 3, text.find(' ', at + 3) - at - 3));
    }
    // The outer list's comma, then (A), then the nested list's comma raised
    // while (B ...) renders, then (B ...) itself.
    EXPECT_EQ(names, (std::vector<std::string>{"USE_BRACE_FOR_VSN_MACRO", "DEPRECATED_COMMAS",
                                               "DEPRECATED_PARENTHESES", "DEPRECATED_COMMAS",
                                               "DEPRECATED_PARENTHESES"}));
}

// --- Brace check ---

TEST(BraceCheck, NotesNameTheMacroAndDelimiter) {
    struct Row {
        std::string source_text;
        std::string note;  // empty: no warning
    };
    // White space between `!` and the delimiter, the ideographic space U+3000 included, is
    // skipped, and the note writes a single space whatever the source had. A brace gives no
    // warning, nor does a source that ends after `!`.
    const std::vector<Row> rows = {
        {"vsn!(A)",
         "'vsn! (' should not be used, as rustfmt can mangle the outputs. Use 'vsn! { }' instead"},
        {"vsn! [ A ]",
         "'vsn! [' should not be used, as rustfmt can mangle the outputs. Use 'vsn! { }' instead"},
        {"vsn_list! [A]",
         "'vsn_list! [' should not be used, as rustfmt can mangle the outputs. Use 'vsn_list! { }' "
         "instead"},
        {"vsn_list!\n\t\u3000(A)",
         "'vsn_list! (' should not be used, as rustfmt can mangle the outputs. Use 'vsn_list! { "
         "}' instead"},
        {"vsn! { A }", ""},
        {"vsn!{A}", ""},
        {"vsn!", ""},
        {"vsn! /* c */ (A)", ""},  // only the first character after white space counts
    };
    for (const Row& row : rows) {
        // Each row gets a new context, since warnings collect in it and would carry over into the
        // next row.
        TestContext t;
        t.ctx.source_text = row.source_text;
        t.ctx.validate_macro_uses_braces();
        if (row.note.empty()) {
            EXPECT_TRUE(t.ctx.warnings.empty()) << row.source_text;
            continue;
        }
        // Must be an ASSERT: the next check indexes warnings[0].
        ASSERT_EQ(t.ctx.warnings.size(), 1u) << row.source_text;
        EXPECT_NE(spaced(t.ctx.warnings[0]).find("note = \"" + row.note + "\""), std::string::npos)
            << spaced(t.ctx.warnings[0]);
    }
}

// The second argument replaces the source text given to the brace check. `velk::vsn!` is not
// recognised as a macro root, so the text is printed with its message and no brace warning
// appears, although the call uses parentheses. The expansion itself still takes place.
TEST(BraceCheck, UnknownRootPrintsOneLineAndSkipsTheCheck) {
    Expansion e = expand("vsn!(A)", std::optional<std::string>("velk::vsn!(A)"));
    EXPECT_EQ(e.stderr_text, "Unknown macro root! velk::vsn!(A)\n");
    EXPECT_EQ(spaced(e.tokens).find("USE_BRACE_FOR_VSN_MACRO"), std::string::npos);
}

TEST(BraceCheck, NoSourceTextNoCheck) {
    // An engaged but unknown text prints a message; an absent one prints nothing. In both cases
    // the brace warning is dropped, so the output here is the bare scope call.
    Expansion e = expand("vsn!(A)", std::optional<std::string>());
    EXPECT_EQ(e.stderr_text, "");
    EXPECT_EQ(spaced(e.tokens),
              "velk_scene :: SceneScope ( velk_scene :: SceneFunction ( move | _context , _scene | "
              "{ let _ = _scene . get_or_insert_from_template ::< A > ( _context ) ; } ) )");
}

// --- Names, hoisting, location ---

TEST(EntityRefs, FirstMentionGivesTheIndex) {
    // Four lookups of three names: the repeated A returns its first index and uses up no new one,
    // so next_index ends at the number of distinct names.
    EntityRefs refs;
    EXPECT_EQ(refs.get("A"), 0u);
    EXPECT_EQ(refs.get("B"), 1u);
    EXPECT_EQ(refs.get("A"), 0u);
    EXPECT_EQ(refs.get("C"), 2u);
    EXPECT_EQ(refs.next_index, 3u);
}

TEST(Location, FileEscapedLineAndColumnSuffixed) {
    // The path contains quotes and a backslash, which must be escaped to remain one string
    // literal. Line and column get the `usize` suffix, giving `12usize` and `5usize`.
    tokens::CallSiteInfo site{"src/a \"b\"\\c.rs", 12, 5, std::nullopt};
    EXPECT_EQ(spaced(location_tuple(site)), "( \"src/a \\\"b\\\"\\\\c.rs\" , 12usize , 5usize )");
}

TEST(Expansion, TwoExpansionsNumberFromZeroEach) {
    // The second call swaps the two names. As indices follow first mention within one expansion,
    // the entity's own name is 0 and the referenced name 1 in both, and the hoisted block is
    // `_expr0` each time. State carried over from the first call would show up as higher numbers.
    std::string a = spaced(expand("vsn! { #X F { a: {1}, b: #Y } }").tokens);
    std::string b = spaced(expand("vsn! { #Y F { a: {2}, b: #X } }").tokens);
    for (const std::string& s : {a, b}) {
        EXPECT_NE(s.find("let _expr0 ="), std::string::npos);
        EXPECT_NE(s.find(", 0usize , _call_id ,"), std::string::npos);
        EXPECT_NE(s.find(", 1usize , _call_id )"), std::string::npos);
    }
}

// --- Compile errors ---

TEST(Errors, CompileErrorsStandAtTheirInput) {
    // One macro call, the errors it must raise in order, and a piece of text that proves the scene
    // was generated in spite of them. A row that leaves out `still` gets the default.
    struct Row {
        std::string call;
        std::vector<std::string> errors;      // message @ line:column, in order
        std::string still = "SceneFunction";  // what must still be generated
    };
    // A duplicate is reported at its second occurrence: in the first row the second `w` is at
    // column 21. A missing value stands at the field's name, a misplaced `@` field at the name
    // after the `@`, and an update in an enum at the variant's name. For a scene component the `@`
    // duplicates come before the plain ones, and the first value, `w = 1`, is the one kept.
    const std::vector<Row> rows = {
        {"vsn! { Size { w: 1, w: 2 } }", {"Duplicate field `w` found in VSN struct @ 1:21"}},
        {"vsn! { Size { w: } }", {"Field `w` is missing a value @ 1:15"}},
        {"vsn! { Label { @size: 2 } }",
         {"Scene prop fields are not supported in normal component patches. If you would like to "
          "set a component scene's prop field, it should be set using \"scene component\" syntax: "
          "vsn! { @Label { @size: VALUE } }"
          " @ 1:17"}},
        {"vsn! { ui::Label { @size: 2 } }",
         {"Scene prop fields are not supported in normal component patches. If you would like to "
          "set a component scene's prop field, it should be set using \"scene component\" syntax: "
          "vsn! { @ui::Label { @size: VALUE } }"
          " @ 1:21"}},
        {"vsn! { Mode::Named { x: 1, ..other, } }",
         {"Struct update syntax is not supported in enums @ 1:14"}},
        {"vsn! { Mode::Named { x: 1, x: 2, y: } }",
         {"Duplicate field `x` found in VSN enum variant @ 1:28",
          "Field `y` is missing a value @ 1:34"}},
        {"vsn! { @Label { @size: 2, @size: 3, w: 1, w: 2 } }",
         {"Duplicate field `size` found in VSN struct @ 1:28",
          "Duplicate field `w` found in VSN struct @ 1:43"},
         "__value . w = 1 ;"},
        {"vsn! { Outer { a: Mode::Named { x: 1, ..o }, b: Inner { w: 1, w: 2 } } }",
         {"Struct update syntax is not supported in enums @ 1:25",
          "Duplicate field `w` found in VSN struct @ 1:63"}},
    };
    for (const Row& row : rows) {
        Expansion e = expand(row.call);
        std::vector<std::string> got;
        // The errors are the block's leading `::core::compile_error! { .. }`s.
        const TokenStream& scope = e.tokens[e.tokens.size() - 1].group().stream;
        // The scope's content is either a brace block, with the errors at its head, or the
        // statements themselves. Only this level is scanned, so an error placed deeper would be
        // missing from the result.
        const TokenStream& block =
            scope[0].is_group(Delimiter::Brace) ? scope[0].group().stream : scope;
        // `::core::compile_error! { .. }` has five single-token trees before `compile_error` (two
        // colons, `core`, two colons), then `!`, then the brace group. Starting at 5 keeps block[i
        // - 5] in range and the upper bound does the same for block[i + 2].
        for (std::size_t i = 5; i + 2 < block.size(); ++i) {
            if (block[i].is_ident("compile_error")) {
                const TokenTree& path_start = block[i - 5];
                const TokenTree& braces = block[i + 2];
                std::string message;
                // string_value writes the literal's decoded text to `message`, so the expected
                // strings are compared without their escapes.
                braces.group().stream[0].literal().string_value(message);
                got.push_back(message + " @ " + braces.group().open.debug_string());
                // `::core::compile_error!` at the start span, `{ "..." }` at the end span.
                EXPECT_EQ(path_start.span(), braces.group().open);
            }
        }
        EXPECT_EQ(got, row.errors) << row.call;
        // The rest of the scene is still generated.
        EXPECT_NE(spaced(e.tokens).find(row.still), std::string::npos) << row.call;
    }
}

// --- Values with the context ---

TEST(Values, WithContext) {
    // A value in the notation and its rendering. Text after `| lets:` lists the statements that
    // hoist expressions ahead of the scene; a row without it hoists nothing.
    struct Row {
        std::string value;
        std::string expected;
    };
    // Blocks, closures, variables, constants, calls and tuples are hoisted into `_exprN`. Literals
    // stay in place: strings and suffixed numbers get `.into()`, while plain numbers, booleans,
    // characters and byte strings are written bare. A tuple is hoisted as a whole, its elements
    // converted inside it. A range's end is parsed as a full value, so `0..1..=n` groups to the
    // right as `0 .. ( 1 ..= _expr0 )`.
    const std::vector<Row> rows = {
        {"{ width * 2 }", "_expr0 | lets: let _expr0 = { width * 2 } . into () ;"},
        {"|x| { x + 1 }", "_expr0 | lets: let _expr0 = ( | x | { x + 1 } ) . into () ;"},
        {"width", "_expr0 | lets: let _expr0 = ( width ) . into () ;"},
        {"\"text\"", "\"text\" . into ()"},
        {"r\"text\"", "r\"text\" . into ()"},
        {"2u8", "( 2u8 ) . into ()"},
        {"1.5f32", "( 1.5f32 ) . into ()"},
        {"-3i32", "( -3i32 ) . into ()"},
        {"1.5", "1.5"},
        {"-3", "-3"},
        {"true", "true"},
        {"'c'", "'c'"},
        {"b\"bytes\"", "b\"bytes\""},
        {"(1 \"a\" width)",
         "_expr0 | lets: let _expr0 = ( 1 , \"a\" . into () , ( width ) . into () ) ;"},
        {"()", "_expr0 | lets: let _expr0 = () ;"},
        {"(width)", "_expr0 | lets: let _expr0 = ( ( width ) . into () ) ;"},
        {"#Root",
         "velk_ecs :: template :: EntityTemplate :: from_reference ( ( \"src/main.rs\" , 3usize , "
         "5usize ) , 0usize , _call_id )"},
        {"0..10", "0 .. 10"},
        {"0..=n", "0 ..= _expr0 | lets: let _expr0 = ( n ) . into () ;"},
        {"0..1..=n", "0 .. ( 1 ..= _expr0 ) | lets: let _expr0 = ( n ) . into () ;"},
        {"Mode::Low..Mode::High", "Mode :: Low .. Mode :: High"},
        {"a::CONST", "_expr0 | lets: let _expr0 = { a :: CONST } . into () ;"},
        {"f(1)", "_expr0 | lets: let _expr0 = { f ( 1 ) } . into () ;"},
    };
    for (const Row& row : rows) {
        // The `_expr` counter and the collected lets belong to the context, so a new one per row
        // makes numbering begin at `_expr0`.
        TestContext t;
        VsnValue value = parse_node<VsnValue>(row.value);
        Result<TokenStream> out = to_tokens(value, t.ctx);
        ASSERT_TRUE(out) << row.value;
        EXPECT_EQ(t.describe(*out), row.expected) << row.value;
    }
}

TEST(Values, SameExpressionTwiceHoistsTwice) {
    TestContext t;
    // One parsed node is rendered three times in one context. Hoisting does not look for equal
    // expressions, so each rendering adds its own let and the names run from `_expr0` to `_expr2`.
    VsnValue value = parse_node<VsnValue>("{ x }");
    EXPECT_EQ(spaced(*to_tokens(value, t.ctx)), "_expr0");
    EXPECT_EQ(spaced(*to_tokens(value, t.ctx)), "_expr1");
    EXPECT_EQ(spaced(*to_tokens(value, t.ctx)), "_expr2");
    // An empty stream is described, so only the lets gathered in the context are printed.
    EXPECT_EQ(t.describe({}),
              " | lets: let _expr0 = { x } . into () ; let _expr1 = { x } . into () ; let _expr2 "
              "= { x } . into () ;");
}

// --- Values without the context ---

TEST(Values, WithoutContext) {
    struct Row {
        std::string value;
        std::string expected;
    };
    // Ending shared by the messages for duplicate fields and entity references, which tell the
    // user how else to write the value. The messages for a missing value and for an update in an
    // enum do not carry it.
    const std::string no_ctx =
        " inside a tuple or a struct update base; write this value as a Rust expression inside "
        "`{ }` instead";
    // With no context there is nowhere to hoist to or to collect errors in. A variable is
    // therefore converted in place, `( x ) . into ()`, and an error becomes a `compile_error!`
    // inside the output. For a missing value it takes the value's position, so the literal stays
    // well formed; for a duplicate it stands in a block ahead of the value, which keeps the first
    // `w : 1`.
    const std::vector<Row> rows = {
        {"(Size { w: 1 } 2)",
         "( { # [ allow ( clippy :: needless_update ) ] let value = Size { w : 1 , .. :: core :: "
         "default :: Default :: default () } ; value } , 2 )"},
        {"(Mode::Pair(x, 1) Offset(1))",
         "( Mode :: Pair ( ( x ) . into () , 1 , ) , Offset ( 1 , ) )"},
        {"(Size { w, h: })",
         "( { # [ allow ( clippy :: needless_update ) ] let value = Size { w : w . into () , h : "
         ":: core :: compile_error ! { \"Field `h` is missing a value\" } , .. :: core :: default "
         ":: Default :: default () } ; value } )"},
        {"(Size { w: 1, w: 2 })",
         "( { :: core :: compile_error ! { \"Duplicate field `w` found in VSN struct" + no_ctx +
             "\" } { # [ allow ( clippy :: needless_update ) ] let value = Size { w : 1 , .. :: "
             "core :: default :: Default :: default () } ; value } } )"},
        {"(Mode::Named { x: 1, ..b })",
         "( { :: core :: compile_error ! { \"Struct update syntax is not supported in enums\" } "
         "Mode :: Named { x : 1 , } } )"},
        {"(#Root 1)", "( :: core :: compile_error ! { \"Entity reference `#Root` cannot be used" +
                          no_ctx + "\" } , 1 )"},
        {"(0..1..2 Mode::Low..=Mode::High)", "( 0 .. ( 1 .. 2 ) , Mode :: Low ..= Mode :: High )"},
    };
    for (const Row& row : rows) {
        VsnValue value = parse_node<VsnValue>(row.value);
        TokenStream out;
        // This overload appends to a stream and returns no Result: its errors are part of the
        // output.
        to_tokens(value, out);
        EXPECT_EQ(spaced(out), row.expected) << row.value;
    }
}

TEST(Values, ErrorsWithoutContextStandAtTheOffendingInput) {
    // Two errors in one tuple: `Root` begins at column 5 and the second `w` at column 23.
    VsnValue value = parse_node<VsnValue>("(1 #Root Size { w: 1, w: 2 })");
    TokenStream out;
    to_tokens(value, out);
    std::vector<std::string> spans;
    std::vector<const TokenStream*> work{&out};
    while (!work.empty()) {
        const TokenStream* level = work.back();
        work.pop_back();
        for (const TokenTree& t : *level) {
            // The errors lie at different depths, so every group is searched, and the span is read
            // from the `compile_error` identifier.
            if (t.is_ident("compile_error")) {
                spans.push_back(t.span().debug_string());
            }
            if (t.is_group()) {
                work.push_back(&t.group().stream);
            }
        }
    }
    std::sort(spans.begin(), spans.end());
    // Sorted as text, not as numbers: "1:23" comes before "1:5" because 2 is less than 5.
    EXPECT_EQ(spans, (std::vector<std::string>{"1:23", "1:5"}));
}

// --- Typed values, literal form ---

TEST(Literal, EnumAndStructForms) {
    // `path` says how an enum's path is written: as the user wrote it, or resolved through the
    // type's template. It has no effect on rows without a variant, which are rendered by
    // init_tokens.
    struct Row {
        std::string type;
        VariantPath path;
        std::string expected;
    };
    // A braced struct is always completed by a base, the default value or the user's own, even for
    // `Size {}`; tuple structs, bare paths and enum variants get none. An update in an enum is
    // dropped with an error and its expression does not appear. Unlike the rendering without
    // context, a missing value leaves just the name `h` in the literal and the error goes to the
    // context.
    const std::vector<Row> rows = {
        {"Mode::Auto", VariantPath::AsWritten, "Mode :: Auto"},
        {"Mode::Auto", VariantPath::ThroughTemplate,
         "velk_scene :: macro_utils :: PathResolveHelper ::<<Mode as velk_ecs :: template :: "
         "FromTemplate >:: Template > :: Auto"},
        {"Mode::Pair(1, 2)", VariantPath::AsWritten, "Mode :: Pair ( 1 , 2 , )"},
        {"Mode::Named { x: 1, y: 2 }", VariantPath::AsWritten, "Mode :: Named { x : 1 , y : 2 , }"},
        {"Mode::Named { x: 1, x: 2 }", VariantPath::AsWritten,
         "Mode :: Named { x : 1 , } | errors: Duplicate field `x` found in VSN enum variant @ "
         "1:21"},
        {"Mode::Named { x: 1, ..{ other } }", VariantPath::AsWritten,
         "Mode :: Named { x : 1 , } | errors: Struct update syntax is not supported in enums @ "
         "1:7"},
        {"Size { w: 1 }", VariantPath::AsWritten,
         "{ # [ allow ( clippy :: needless_update ) ] let value = Size { w : 1 , .. :: core :: "
         "default :: Default :: default () } ; value }"},
        {"Size {}", VariantPath::AsWritten,
         "{ # [ allow ( clippy :: needless_update ) ] let value = Size { .. :: core :: default :: "
         "Default :: default () } ; value }"},
        {"Size { w: 1, ..{ base } }", VariantPath::AsWritten,
         "{ # [ allow ( clippy :: needless_update ) ] let value = Size { w : 1 , .. { base } . "
         "into () } ; value }"},
        {"Size { w: 1, w: 2 }", VariantPath::AsWritten,
         "{ # [ allow ( clippy :: needless_update ) ] let value = Size { w : 1 , .. :: core :: "
         "default :: Default :: default () } ; value } | errors: Duplicate field `w` found in "
         "VSN struct @ 1:14"},
        {"Offset(1, 2)", VariantPath::AsWritten, "Offset ( 1 , 2 , )"},
        {"ui::Offset", VariantPath::AsWritten, "ui :: Offset"},
        {"Size { w, h:, @p: 1, label: \"x\" }", VariantPath::AsWritten,
         "{ # [ allow ( clippy :: needless_update ) ] let value = Size { w : w . into () , h , p "
         ": 1 , label : \"x\" . into () , .. :: core :: default :: Default :: default () } ; "
         "value } | errors: Field `h` is missing a value @ 1:11"},
    };
    for (const Row& row : rows) {
        TestContext t;
        VsnType type = parse_node<VsnType>(row.type);
        Result<TokenStream> out =
            type.enum_variant ? enum_tokens(type, t.ctx, row.path) : init_tokens(type, t.ctx);
        ASSERT_TRUE(out) << row.type;
        EXPECT_EQ(t.describe(*out), row.expected) << row.type;
    }
}

// --- Typed values, patch form ---

TEST(Patch, PassesAndMemberPaths) {
    struct Row {
        std::string type;
        std::string member;
        PatchOptions options;
        std::string expected;
    };
    // The three passes differ in the fields they write. Component takes the plain fields of a
    // normal patch, SceneComponent takes the plain fields and passes over the `@` ones, and Props
    // takes the `@` fields alone.
    constexpr PatchOptions kFields{PatchTarget::Whole, PatchFields::Component};
    constexpr PatchOptions kOwnFields{PatchTarget::Whole, PatchFields::SceneComponent};
    constexpr PatchOptions kProps{PatchTarget::Member, PatchFields::Props};
    // A nested struct is patched field by field, `__value . size . w = 1`, so its other fields
    // keep their values, whereas an enum is assigned whole. A base is assigned before the fields;
    // the other way round it would overwrite `w`. Duplicate `@size` fields give no error in the
    // SceneComponent pass, since the Props pass reports them and they would otherwise appear
    // twice. In the Props pass the base goes through `__props_ref` but the fields through
    // `__props`.
    const std::vector<Row> rows = {
        {"Size { w: 1, h: 2 }", "__value", kFields, "__value . w = 1 ; __value . h = 2 ;"},
        {"Label { size: Size { w: 1 } }", "__value", kFields,
         "velk_scene :: macro_utils :: touch_type ::< Size > () ; __value . size . w = 1 ;"},
        {"Label { mode: Mode::Auto }", "__value", kFields,
         "__value . mode = Mode :: Auto . into () ;"},
        {"Offset(1, Size { w: 2 })", "__value", kFields,
         "__value . 0 = 1 ; velk_scene :: macro_utils :: touch_type ::< Size > () ; __value . 1 "
         ". w = 2 ;"},
        {"Size { w: 1, ..{ base } }", "__value", kFields,
         "* __value = _expr0 ; __value . w = 1 ; | lets: let _expr0 = { base } . into () ;"},
        {"Label { size: Size { w: 1, ..{ base } } }", "__value", kFields,
         "velk_scene :: macro_utils :: touch_type ::< Size > () ; __value . size = _expr0 ; "
         "__value . size . w = 1 ; | lets: let _expr0 = { base } . into () ;"},
        {"Size { w: 1, w: 2 }", "__value", kFields,
         "__value . w = 1 ; | errors: Duplicate field `w` found in VSN struct @ 1:14"},
        {"Size { w }", "__value", kFields, "__value . w = w . into () ;"},
        {"Size { w: }", "__value", kFields,
         "__value . w ; | errors: Field `w` is missing a value @ 1:8"},
        {"Label { @size: 2, w: 1 }", "__props_ref", kProps,
         "velk_scene :: macro_utils :: touch_type ::< Label > () ; __props . size = 2 ;"},
        {"Label { @size: 2, w: 1 }", "__value", kOwnFields, "__value . w = 1 ;"},
        {"Label { @size: 2, @size: 3 }", "__value", kOwnFields, ""},
        {"Offset(1, 2)", "__props_ref", kProps, ""},
        {"Label", "__props_ref", kProps,
         "velk_scene :: macro_utils :: touch_type ::< Label > () ;"},
        {"Label { ..{ base } }", "__props_ref", kProps,
         "velk_scene :: macro_utils :: touch_type ::< Label > () ; * __props_ref = _expr0 ; | "
         "lets: let _expr0 = { base } . into () ;"},
        {"Mode::Auto", "__value", kFields, "__value = Mode :: Auto . into () ;"},
        {"Mode::Named { @x: 1, y: 2 }", "__props_ref", kProps,
         "velk_scene :: macro_utils :: touch_type ::< Mode > () ; __props . x = 1 ;"},
    };
    for (const Row& row : rows) {
        TestContext t;
        VsnType type = parse_node<VsnType>(row.type);
        Ident member(row.member, Span::call_site());
        Result<Statements> stmts = patch_tokens(type, t.ctx, MemberPath::root(member), row.options);
        ASSERT_TRUE(stmts) << row.type;
        // describe() appends its lets and errors after " | ", so an expected text that is empty or
        // begins with " |" means that no statements were produced. empty() has to agree with that.
        EXPECT_EQ(stmts->empty(), row.expected.empty() || row.expected.starts_with(" |"))
            << row.type;
        EXPECT_EQ(t.describe(stmts->tokens), row.expected) << row.type;
    }
}

}  // namespace
}  // namespace vsn::testing
