/*
 * Fills quote templates with values and compares the resulting tokens, as text or as a list of
 * spans, with what is expected. The tests first cover holes filled by position, then repetition,
 * spans, plain `#` characters and faults, and last holes filled by name and use from several
 * threads. Positional templates are given as template arguments, named ones as a text with a list
 * of names and values. The spaced text form sets tokens apart except after joint punctuation, so
 * it shows token boundaries and spacing that the compact form hides. Tests of moving and copying
 * also look at the arguments after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "test_util.hpp"
#include "tokens/fatal.hpp"
#include "tokens/quote.hpp"

namespace tokens {
namespace {

using test::must_lex;

std::string spaced(const TokenStream& s) {
    return to_spaced_string(s);
}

// The span is a default one, so tests that compare the spans of interpolated identifiers build
// them with an explicit Span instead.
Ident id(std::string_view text) {
    return Ident(Text(text), Span());
}

// Every span of a stream in order, a group's as open/close.
void collect_spans(const TokenStream& s, std::vector<std::string>& out) {
    // Groups are entered recursively and leave a mark on both sides, so nesting shows in the flat
    // list. A group's `whole` span is not recorded, and a wrong one would go unnoticed here.
    for (const TokenTree& tree : s) {
        if (tree.is_group()) {
            const Group& g = tree.group();
            out.push_back(g.open.debug_string() + "(");
            collect_spans(g.stream, out);
            out.push_back(")" + g.close.debug_string());
        } else {
            out.push_back(tree.span().debug_string());
        }
    }
}

std::vector<std::string> spans(const TokenStream& s) {
    std::vector<std::string> out;
    collect_spans(s, out);
    return out;
}

// --- Holes by position ---

TEST(QuotePositional, HolesTakeTheArgumentsInOrderOfFirstUse) {
    // The template has four holes but takes three arguments, because the second `#ty` reuses the
    // value of the first. As `ty` is const, it can only be copied.
    const TokenStream ty = must_lex("Vec<u8>");
    TokenStream out =
        quote<"impl #tr for #ty { fn f() -> #ty { #body } }">(id("Trait"), ty, must_lex("x + 1"));
    EXPECT_EQ(to_string(out), "impl Trait for Vec<u8> { fn f() -> Vec<u8> { x + 1 } }");
    EXPECT_EQ(spaced(out), "impl Trait for Vec < u8 > { fn f () -> Vec < u8 > { x + 1 } }");
    // By index: `#1` is the second argument, whatever comes first.
    EXPECT_EQ(spaced(quote<"#1 = #0 + #1;">(id("a"), id("b"))), "b = a + b ;");
    // A template without holes takes no arguments.
    EXPECT_EQ(spaced(quote<"fn f() {}">()), "fn f () {}");
}

// A template compiled from a text made at run time, kept by its user.
TEST(QuotePositional, TemplateObjectFromRuntimeText) {
    const std::string text = std::string("fn ") + "#name() -> #ty {}";
    const Template t(text);
    EXPECT_EQ(std::vector<std::string>(t.hole_names().begin(), t.hole_names().end()),
              (std::vector<std::string>{"name", "ty"}));
    TokenStream out;
    t.into(out, id("f"), id("u8"));
    // Appends to the same stream, so the tokens of the first call stay in front.
    t.spanned_into(out, Span::lexed(2, 2), id("g"), id("u16"));
    EXPECT_EQ(spaced(out), "fn f () -> u8 {} fn g () -> u16 {}");
    EXPECT_EQ(out[0].span().debug_string(), "call_site");
    // The first call yields seven trees: `fn`, `f`, `()`, `-`, `>`, `u8` and `{}`. Index 7 is
    // therefore the second `fn`, which carries the given span.
    EXPECT_EQ(out[7].span().debug_string(), "2:2");
}

TEST(QuotePositional, EveryKindOfValue) {
    // A user type is accepted as a value through its `to_tokens` member, which may push several
    // trees; this one pushes four.
    struct Path {
        void to_tokens(TokenStream& out) const {
            out.push(id("core"));
            out.push_colon2();
            out.push(id("Default"));
        }
    };
    const std::optional<TokenStream> some = must_lex("x");
    // An empty optional contributes no tokens, so `t` is followed by `x` and then directly by `y`
    // in the result.
    const std::optional<TokenStream> none;
    std::optional<Ident> moved_in = id("y");
    int calls = 0;
    // Writes the running call number, so the output itself shows both how often and in which order
    // the writer ran.
    auto writer = [&](TokenStream& out) {
        ++calls;
        out.push(Literal(std::to_string(calls), Span()));
    };
    // Ten holes take nine arguments, as `#w` appears twice and stands for one writer.
    TokenStream out = quote<"#p #lit #punct #group #tree #some #none #moved #w #w">(
        Path{}, Literal("1u8", Span()), Punct{'+', Spacing::Alone, Span()},
        Group(Delimiter::Bracket, must_lex("a")), TokenTree(id("t")), some, none,
        std::move(moved_in), writer);
    // A writer is called at each of its holes, in the template's order.
    EXPECT_EQ(spaced(out), "core :: Default 1u8 + [ a ] t x y 1 2");
    EXPECT_EQ(calls, 2);
}

// A stream passed as an rvalue is moved at its last use, copied before; a
// borrowed one is copied every time and kept.
TEST(QuotePositional, MovedAtLastUseBorrowedKept) {
    const std::string long_name(40, 'n');  // beyond inline text: owns memory
    const TokenStream kept = must_lex(long_name + "::f(g(h))");
    TokenStream moved = must_lex(long_name + " [1]");
    // The first `#m` must be a copy, since the second one, inside the parentheses, still needs the
    // tokens. Both uses of `#k` are copies because `kept` is const.
    TokenStream out = quote<"#k #m; (#m) #k">(kept, std::move(moved));
    EXPECT_EQ(spaced(out), long_name + " :: f ( g ( h ) ) " + long_name + " [ 1 ] ; ( " +
                               long_name + " [ 1 ] ) " + long_name + " :: f ( g ( h ) )");
    // An emptied source is how the test tells a move from a copy; the output would look the same
    // either way.
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(spaced(kept), long_name + " :: f ( g ( h ) )");
    // A group that holds a moved stream alone takes it whole.
    TokenStream inner = must_lex("a, b");
    // The hole is the only content of the parentheses, the case in which the stream can be taken
    // over whole.
    TokenStream wrapped = quote<"f(#args)">(std::move(inner));
    EXPECT_EQ(spaced(wrapped), "f ( a , b )");
    EXPECT_TRUE(inner.empty());
}

// Shared tokens are copied at every use, as bytes when all their trees are
// plain and tree by tree otherwise (a long name owns memory, a group its
// content), and stay whole.
TEST(QuotePositional, SharedTokensCopiedAtEveryUse) {
    const std::string long_name(40, 'n');
    // An empty stream counts as plain, having no tree that is not. The last two rows each hold one
    // tree that owns memory, which rules out the copy as bytes.
    const struct {
        std::string text;
        bool plain;
    } cases[] = {{"::a::b", true}, {"", true}, {"::" + long_name, false}, {"f(x)", false}};
    for (const auto& c : cases) {
        const SharedTokens shared(must_lex(c.text));
        EXPECT_EQ(shared.plain(), c.plain) << c.text;
        TokenStream out = quote<"#s, [#s]; #s">(shared);
        // The same template is filled with the ordinary stream as a reference, so both ways of
        // copying must give equal text.
        TokenStream expected = quote<"#s, [#s]; #s">(shared.stream());
        EXPECT_EQ(spaced(out), spaced(expected)) << c.text;
        EXPECT_EQ(spaced(shared.stream()), spaced(must_lex(c.text))) << c.text;
    }
}

TEST(QuotePositional, SpacingIsTheTemplates) {
    // The rows are fully built when the table is initialised; the loop below only prints and
    // compares them.
    struct Row {
        TokenStream out;
        std::string expected;
    };
    const Ident t = id("T");
    const Row rows[] = {
        // A punctuation character right before a hole's `#` is joint.
        {quote<"f::<#t>()">(t), "f ::<T > ()"},
        {quote<"f::< #t>()">(t), "f ::< T > ()"},
        {quote<"<#t as X>::y">(t), "<T as X >:: y"},
        {quote<"#t:: #t">(t), "T :: T"},
        {quote<"#t::#t">(t), "T ::T"},
        {quote<"a .. #t ..= #t">(t), "a .. T ..= T"},
        // A separator is alone even when written against the `*`.
        {quote<"(#(#x),*) [#(#x);*]">(std::vector<Ident>{id("a"), id("b")}), "( a , b ) [ a ; b ]"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(spaced(row.out), row.expected);
    }
}

// --- Repetition ---

TEST(QuoteRepetition, RepeatsOverSequences) {
    // Sequences repeated together must have equal lengths, so there are three names and three
    // values. Two of the values have more than one tree, which shows that an element is a whole
    // stream and not a single token.
    const std::vector<Ident> names = {id("a"), id("b"), id("c")};
    std::vector<TokenStream> values;
    values.push_back(must_lex("1"));
    values.push_back(must_lex("f(2)"));
    values.push_back(must_lex("[3]"));
    // A single value and not a sequence: inside a repetition it is used again for each element.
    const Ident ty = id("T");
    struct Row {
        TokenStream out;
        std::string expected;
    };
    const std::vector<Ident> none;
    const Row rows[] = {
        {quote<"#(#n)*">(names), "a b c"},
        {quote<"(#(#n),*)">(names), "( a , b , c )"},
        {quote<"#(#n)+*;">(names), "a + b + c ;"},
        // Several holes iterated together; a single value repeated with them.
        {quote<"#ty { #(#n: #ty = #v,)* }">(ty, names, values),
         "T { a : T = 1 , b : T = f ( 2 ) , c : T = [ 3 ] , }"},
        // A group inside the body is built for each element.
        {quote<"#(f(#n) [#v]),*">(names, values),
         "f ( a ) [ 1 ] , f ( b ) [ f ( 2 ) ] , f ( c ) [ [ 3 ] ]"},
        // Nothing at all, separator and body, for no elements.
        {quote<"x #(#n),* y">(none), "x y"},
        {quote<"#(#n)* #(#n),*">(std::span<const Ident>(names)), "a b c a , b , c"},
        {quote<"[#(#i),*]">(
             each(4, [](TokenStream& out,
                        std::size_t i) { out.push(Literal(std::to_string(i * i), Span())); })),
         "[ 0 , 1 , 4 , 9 ]"},
        {quote<"#(#n = #n.into();)*">(
             each(names, [](TokenStream& out, const Ident& n) { out.push(n); })),
         "a = a . into () ; b = b . into () ; c = c . into () ;"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(spaced(row.out), row.expected);
    }
}

TEST(QuoteRepetition, ElementsOfAMovedVectorAreMovedAtTheirLastUse) {
    const std::string long_name(40, 'v');
    std::vector<TokenStream> items;
    items.push_back(must_lex(long_name + "(1)"));
    items.push_back(must_lex(long_name + "(2)"));
    // Each element is used twice in its round, first as a copy and then as a move. The vector
    // itself keeps its two elements, which is why they can be indexed below.
    TokenStream out = quote<"#(#i #i);*">(std::move(items));
    EXPECT_EQ(spaced(out), long_name + " ( 1 ) " + long_name + " ( 1 ) ; " + long_name + " ( 2 ) " +
                               long_name + " ( 2 )");
    EXPECT_TRUE(items[0].empty());
    EXPECT_TRUE(items[1].empty());
}

// --- Spans ---

// Template tokens carry the call site, or the span given; interpolated
// tokens keep theirs.
TEST(QuoteSpans, TemplateTokensAtTheCallSiteOrTheGivenSpan) {
    const TokenStream value = must_lex("\n  v");
    // Distinct spans for the two elements make the separator visible: the comma between 9:1 and
    // 9:2 comes from the template and has the template's span.
    const std::vector<Ident> items = {Ident("i", Span::lexed(9, 1)), Ident("j", Span::lexed(9, 2))};
    EXPECT_EQ(
        spans(quote<"f(#v) { g #(#i),* }">(value, items)),
        (std::vector<std::string>{"call_site", "call_site(", "2:3", ")call_site", "call_site(",
                                  "call_site", "9:1", "call_site", "9:2", ")call_site"}));
    const Span at = Span::lexed(4, 7);
    TokenStream spanned = quote_spanned<"f(#v) { g #(#i),* }">(at, value, items);
    EXPECT_EQ(spaced(spanned), "f ( v ) { g i , j }");
    EXPECT_EQ(spans(spanned), (std::vector<std::string>{"4:7", "4:7(", "2:3", ")4:7", "4:7(", "4:7",
                                                        "9:1", "4:7", "9:2", ")4:7"}));
    // The `x` already in the stream is listed as call_site, so the expected list also shows that
    // appending with a span leaves earlier tokens alone.
    TokenStream into = must_lex("x", true);
    quote_spanned_into<"#[a] ;">(into, at);
    EXPECT_EQ(spans(into),
              (std::vector<std::string>{"call_site", "4:7", "4:7(", "4:7", ")4:7", "4:7"}));
}

// --- Plain `#` ---

TEST(QuotePlainHash, HashBeforeAnythingButAHoleOrARepetitionIsPlain) {
    // `#(a)` is plain because no `*` follows it. In `#(b)x` the `x` could be a separator, but
    // again without a `*` after it there is no repetition.
    EXPECT_EQ(spaced(quote<"#[derive(X)] #![allow(y)] # { z } #(a) # - ## #(b)x">()),
              "# [ derive ( X ) ] #! [ allow ( y ) ] # { z } # ( a ) # - ## # ( b ) x");
    // An empty stream leaves nothing behind.
    EXPECT_EQ(spaced(quote<"a #e b">(TokenStream())), "a b");
    // A doc comment is an attribute, whose `#` is plain.
    EXPECT_EQ(spaced(quote<"/// d\nfn #f() {}">(id("g"))), "# [ doc = \" d\" ] fn g () {}");
}

// --- Faults ---

TEST(QuoteFaults, FaultsOfTheTemplateOrItsArgumentsAreFatal) {
    const std::vector<Ident> two = {id("a"), id("b")};
    const std::vector<Ident> three = {id("a"), id("b"), id("c")};
    // The call is wrapped in a function so that the fault is raised inside the loop's try block
    // and not while the table is built. `what` labels the row in failure output, and `message` is
    // a fragment the fault must contain.
    struct Row {
        std::string_view what;
        std::function<void()> run;
        std::string_view message;
    };
    const Row rows[] = {
        {"too few", [] { quote<"#a #b">(id("x")); }, "2 holes but 1 arguments"},
        {"too many", [] { quote<"#a">(id("x"), id("y")); }, "1 holes but 2 arguments"},
        {"lengths", [&] { quote<"#(#a #b)*">(two, three); }, "different lengths"},
        {"no sequence", [] { quote<"#(#a)*">(id("x")); }, "holds no sequence"},
        {"sequence outside", [&] { quote<"#a">(two); }, "outside a repetition"},
        {"nested", [&] { quote<"#(#(#a)*)*">(two); }, "nests a repetition"},
        {"mixed", [] { quote<"#a #1">(id("x"), id("y")); }, "mixes holes"},
        {"unbalanced", [] { quote<"a ) b">(); }, "does not lex"},
        {"open string", [] { quote<"\"open">(); }, "does not lex"},
        {"named, missing", [] { quote("a #missing b", {{"other", id("x")}}); }, "`#missing`"},
    };
    for (const Row& row : rows) {
        try {
            row.run();
            // Reached only when the call returned normally. The failure is recorded without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << row.what << ": no fault";
        } catch (const FatalError& e) {
            // Searching for a fragment leaves the rest of the wording free to change.
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos)
                << row.what << ": " << e.what();
        }
    }
}

// --- Holes by name ---

TEST(QuoteNamed, HolesAtTopLevelAndNested) {
    // `body` is passed as an lvalue next to two temporaries, so one call mixes both kinds of
    // value.
    TokenStream body = must_lex("x + 1");
    TokenStream out =
        quote("impl #tr for #ty { fn f() -> u8 { #body } }",
              {{"tr", Ident("Trait", Span())}, {"ty", must_lex("Vec<u8>")}, {"body", body}});
    EXPECT_EQ(to_string(out), "impl Trait for Vec<u8> { fn f() -> u8 { x + 1 } }");
    EXPECT_EQ(to_spaced_string(out), "impl Trait for Vec < u8 > { fn f () -> u8 { x + 1 } }");
}

TEST(QuoteNamed, RepeatedHoleIsCopied) {
    // One temporary fills three holes, one of them inside a nested group, and each has to receive
    // the complete tokens.
    TokenStream out = quote("(#x, [#x], #x)", {{"x", must_lex("a::b(c)")}});
    EXPECT_EQ(to_string(out), "(a::b(c), [a::b(c)], a::b(c))");
}

TEST(QuoteNamed, BorrowedStreamIsCopiedWhereUsedAndKept) {
    // The name is long so that copying it involves memory of its own. The space before `(c)` is
    // not kept by the tokens, so the printed text has none.
    const TokenStream kept = must_lex("a_path_segment_too_long_to_be_inline::b (c)");
    TokenStream out = quote("#x + #x", {{"x", kept}});
    EXPECT_EQ(
        to_string(out),
        "a_path_segment_too_long_to_be_inline::b(c) + a_path_segment_too_long_to_be_inline::b(c)");
    EXPECT_EQ(to_string(kept), "a_path_segment_too_long_to_be_inline::b(c)");
    // A stream appended to itself doubles.
    TokenStream twice = kept;
    // Here source and destination are one object. `append` handles that by copying the stream
    // first, as it would otherwise read from a vector that it is growing.
    twice.append(twice);
    EXPECT_EQ(twice.size(), 2 * kept.size());
}

TEST(QuoteNamed, ToTokensValuesAndAppending) {
    struct Path {
        void to_tokens(TokenStream& out) const {
            out.push(Ident("core", Span()));
            out.push_colon2();
            out.push(Ident("Default", Span()));
        }
    };
    // `let` is there before the call and must still be in front afterwards, since quote_into adds
    // to the stream it is given.
    TokenStream out = must_lex("let");
    quote_into(out, "x = #p::default();", {{"p", Path{}}});
    EXPECT_EQ(to_string(out), "let x = core::Default::default();");
}

TEST(QuoteNamed, Spans) {
    // As in the positional span test, the lexed position 2:3 must survive while everything from
    // the template reports the call site.
    TokenStream value = must_lex("\n  v");
    TokenStream out = quote("f(#v) { g }", {{"v", value}});
    EXPECT_EQ(spans(out), (std::vector<std::string>{"call_site", "call_site(", "2:3", ")call_site",
                                                    "call_site(", "call_site", ")call_site"}));
}

// The cache is keyed by the template's address: a buffer reused for another
// text of the same length must not fill the old template.
TEST(QuoteNamed, ReusedTemplateStorage) {
    std::string text = "first #x";
    EXPECT_EQ(to_spaced_string(quote(text, {{"x", Ident("a", Span())}})), "first a");
    // Five characters replace five, so the string keeps its storage and its length and only the
    // content differs. A lookup by address and length alone would return the old template and
    // print "first a".
    text.replace(0, 5, "other");
    EXPECT_EQ(to_spaced_string(quote(text, {{"x", Ident("a", Span())}})), "other a");
}

// Templates are compiled at their first use, which threads may reach at
// once.
TEST(Quote, ConcurrentUse) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so the vector never reallocates under them. Each thread
    // writes only its own slot, and no lock is needed.
    std::vector<std::string> results(8);
    for (int t = 0; t < 8; ++t) {
        // `t` is captured by value because the loop goes on changing it. `results` may be captured
        // by reference since all threads are joined before it goes out of scope.
        threads.emplace_back([t, &results] {
            std::string last;
            // Repeating the calls lets the first use in one thread overlap with later uses in
            // others.
            for (int i = 0; i < 200; ++i) {
                TokenStream body = quote("#n + 1", {{"n", Literal(std::to_string(t), Span())}});
                // Two copies of `body` give the repetition two elements and thus one separator.
                TokenStream items = quote<"#(#b),*">(std::vector<TokenStream>(2, body));
                last = to_string(quote<"fn f() { #body }">(std::move(items)));
            }
            results[t] = last;
        });
    }
    for (std::thread& th : threads) {
        // All joins come before the results are read, which makes the threads' writes visible
        // here.
        th.join();
    }
    for (int t = 0; t < 8; ++t) {
        const std::string n = std::to_string(t);
        // Thread 3, for example, must end with "fn f() { 3 + 1, 3 + 1 }"; another digit would mean
        // that values had leaked between threads.
        EXPECT_EQ(results[t], "fn f() { " + n + " + 1, " + n + " + 1 }");
    }
}

}  // namespace
}  // namespace tokens
