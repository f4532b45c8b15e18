/*
 * Checks that quote lexes a template, puts the bound value in place of each `#name` and returns
 * the resulting stream. Values may be single tokens, streams or types with a to_tokens method, and
 * quote_into appends its result to an existing stream. Faults in the template or its bindings
 * surface as FatalError. The last two tests exercise quoting with reused template storage and from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "test_util.hpp"
#include "tokens/fatal.hpp"
#include "tokens/quote.hpp"

namespace tokens {
namespace {

TEST(Quote, HolesAtTopLevelAndNested) {
    TokenStream body = test::must_lex("x + 1");
    TokenStream out =
        quote("impl #tr for #ty { fn f() -> u8 { #body } }",
              {{"tr", Ident("Trait", Span())}, {"ty", test::must_lex("Vec<u8>")}, {"body", body}});
    EXPECT_EQ(to_string(out), "impl Trait for Vec<u8> { fn f() -> u8 { x + 1 } }");
    EXPECT_EQ(to_spaced_string(out), "impl Trait for Vec < u8 > { fn f () -> u8 { x + 1 } }");
}

TEST(Quote, RepeatedHoleIsCopied) {
    TokenStream out = quote("(#x, [#x], #x)", {{"x", test::must_lex("a::b(c)")}});
    EXPECT_EQ(to_string(out), "(a::b(c), [a::b(c)], a::b(c))");
}

TEST(Quote, BorrowedStreamIsCopiedWhereUsedAndKept) {
    const TokenStream kept = test::must_lex("a_path_segment_too_long_to_be_inline::b (c)");
    TokenStream out = quote("#x + #x", {{"x", kept}});
    EXPECT_EQ(
        to_string(out),
        "a_path_segment_too_long_to_be_inline::b(c) + a_path_segment_too_long_to_be_inline::b(c)");
    EXPECT_EQ(to_string(kept), "a_path_segment_too_long_to_be_inline::b(c)");
    // A stream appended to itself doubles.
    TokenStream twice = kept;
    // Source and target are the same list, so the append must not lose its source while it grows:
    // 5 trees become 10.
    twice.append(twice);
    EXPECT_EQ(twice.size(), 2 * kept.size());
}

TEST(Quote, HashWithoutIdentifierIsPlain) {
    // A `#` opens a hole only when an identifier follows. In `#(#v)*` the outer `#` and the `*`
    // therefore stay as tokens, with no repetition, and just the inner `#v` is filled.
    TokenStream out =
        quote("#[derive(X)] #![allow(y)] # { z } #(#v)* # 1 ## ", {{"v", Literal("1", Span())}});
    EXPECT_EQ(to_spaced_string(out),
              "# [ derive ( X ) ] #! [ allow ( y ) ] # { z } # ( 1 ) * # 1 ##");
    // An empty hole leaves nothing behind.
    EXPECT_EQ(to_spaced_string(quote("a #e b", {{"e", TokenStream()}})), "a b");
}

TEST(Quote, ToTokensValuesAndAppending) {
    struct Path {
        void to_tokens(TokenStream& out) const {
            out.push(Ident("core", Span()));
            out.push_colon2();
            out.push(Ident("Default", Span()));
        }
    };
    TokenStream out = test::must_lex("let");
    quote_into(out, "x = #p::default();", {{"p", Path{}}});
    EXPECT_EQ(to_string(out), "let x = core::Default::default();");
}

// Template tokens carry the call site; interpolated ones keep their spans.
TEST(Quote, Spans) {
    TokenStream value = test::must_lex("\n  v");
    TokenStream out = quote("f(#v) { g }", {{"v", value}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].span().is_call_site());
    const Group& args = out[1].group();
    EXPECT_TRUE(args.open.is_call_site());
    EXPECT_TRUE(args.close.is_call_site());
    EXPECT_EQ(args.stream[0].span().debug_string(), "2:3");
    EXPECT_TRUE(out[2].group().stream[0].span().is_call_site());
}

TEST(Quote, FaultsAreFatal) {
    // A binding for another name does not fill the hole.
    EXPECT_THROW(quote("a #missing b", {{"other", Ident("x", Span())}}), FatalError);
    EXPECT_THROW(quote("a ) b"), FatalError);
    EXPECT_THROW(quote("\"open"), FatalError);
    try {
        // The hole sits inside a group, and the message must still name it.
        quote("{ #body }");
        ADD_FAILURE();
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("#body"), std::string::npos) << e.what();
    }
}

// The cache is keyed by the template's address: a buffer reused for another
// text of the same length must not fill the old template.
TEST(Quote, ReusedTemplateStorage) {
    std::string text = "first #x";
    EXPECT_EQ(to_spaced_string(quote(text, {{"x", Ident("a", Span())}})), "first a");
    // The new word has the same length, so the text stays at its address; a lookup by address and
    // length alone would give `first a` again.
    text.replace(0, 5, "other");
    EXPECT_EQ(to_spaced_string(quote(text, {{"x", Ident("a", Span())}})), "other a");
}

TEST(Quote, ConcurrentUse) {
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized while they run: each thread writes its own
    // element, so no lock is needed.
    std::vector<std::string> results(8);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value, since the loop goes on changing it while the threads run.
        threads.emplace_back([t, &results] {
            std::string last;
            for (int i = 0; i < 200; ++i) {
                TokenStream body = quote("#n + 1", {{"n", Literal(std::to_string(t), Span())}});
                last = to_string(quote("fn f() { #body }", {{"body", std::move(body)}}));
            }
            results[t] = last;
        });
    }
    // Joining comes before results is read, or the reads would race with the writes.
    for (std::thread& th : threads) {
        th.join();
    }
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(results[t], "fn f() { " + std::to_string(t) + " + 1 }");
    }
}

}  // namespace
}  // namespace tokens
