#include "syntax/cursor.hpp"

#include <gtest/gtest.h>

#include "syntax/error.hpp"
#include "syntax/ident.hpp"
#include "syntax/lit.hpp"
#include "syntax/lookahead.hpp"
#include "syntax/testing.hpp"
#include "tokens/fatal.hpp"

namespace syntax {
namespace {

using testing::describe;
using testing::lex;
using tokens::to_spaced_string;

Ident id(const char* text, std::uint32_t column) {
    return Ident(text, Span::lexed(1, column));
}

TEST(Cursor, EndOfInputPointsAtCallSiteOrClosingDelimiter) {
    // Columns: `a` 1, `(` 3, `b` 4, `)` 5.
    TokenStream input = lex("a (b)");
    Cursor top = Cursor::over_input(input);
    EXPECT_EQ(describe(top.error("expected x")), "expected x @ 1:1");
    top.next();
    // At a group a cursor error points at the opening delimiter.
    EXPECT_EQ(top.span(), Span::lexed(1, 3));
    EXPECT_EQ(describe(top.error("expected x")), "expected x @ 1:3");
    Cursor inner = Cursor::over_group(top.next().group());
    inner.next();
    EXPECT_TRUE(inner.at_end());
    // A group's end has a closing delimiter to point at; the end of the whole input, on the next
    // line, has none and falls back to the call site.
    EXPECT_EQ(describe(inner.error("expected x")), "unexpected end of input, expected x @ 1:5");
    EXPECT_EQ(describe(top.error("expected x")), "unexpected end of input, expected x @ call_site");
    // Two ways to read at the end: try_next() gives null, next() throws.
    EXPECT_EQ(top.try_next(), nullptr);
    EXPECT_THROW(top.next(), tokens::FatalError);
}

TEST(Cursor, ForkReadsAheadAndAdvanceToCatchesUp) {
    TokenStream input = lex("a b c");
    Cursor cursor = Cursor::over_input(input);
    Cursor fork = cursor.fork();
    fork.next();
    fork.next();
    EXPECT_TRUE(cursor.peek_keyword("a"));
    EXPECT_TRUE(cursor.before_or_at(fork));
    EXPECT_FALSE(fork.before_or_at(cursor));
    EXPECT_EQ(to_spaced_string(tokens_between(cursor, fork)), "a b");
    // Two equal positions give an empty range, not an error.
    EXPECT_TRUE(tokens_between(fork, fork).empty());
    cursor.advance_to(fork);
    EXPECT_TRUE(cursor == fork);
    EXPECT_TRUE(cursor.peek_keyword("c"));
}

TEST(Cursor, TokensBetweenRefusesReversedPositions) {
    TokenStream input = lex("a b");
    Cursor begin = Cursor::over_input(input);
    Cursor end = begin.fork();
    end.next();
    try {
        // FAIL runs only if nothing was thrown. The catch is written out so that the message can
        // be compared as well.
        tokens_between(end, begin);
        FAIL() << "no fatal error";
    } catch (const tokens::FatalError& e) {
        EXPECT_STREQ(e.what(), "assertion failed: begin <= end");
    }
}

// `⟦a b⟧ c` where ⟦⟧ is an invisible group, as macro_rules! hands over `$e`.
TokenStream invisible_then_c() {
    TokenStream inner;
    inner.push(id("a", 1));
    inner.push(id("b", 3));
    TokenStream stream;
    stream.push(Group(Delimiter::None, std::move(inner), Span::lexed(1, 1)));
    stream.push(Group(Delimiter::None, TokenStream(), Span::lexed(1, 4)));  // empty: skipped
    stream.push(id("c", 5));
    return stream;
}

TEST(Cursor, InvisibleGroupsAreLookedThrough) {
    TokenStream stream = invisible_then_c();
    Cursor cursor = Cursor::over_input(stream);
    // Offsets count tokens after looking through: `a` 0, `b` 1, `c` 2, nothing at 3. The groups
    // take no offset of their own, so peeking for one fails.
    EXPECT_TRUE(cursor.peek_keyword("a"));
    EXPECT_TRUE(cursor.peek_keyword("b", 1));
    EXPECT_TRUE(cursor.peek_keyword("c", 2));
    EXPECT_EQ(cursor.peek_tree(3), nullptr);
    EXPECT_FALSE(cursor.peek_group(Delimiter::None));

    Cursor start = cursor.fork();
    cursor.next();
    Cursor after_a = cursor.fork();
    cursor.next();
    Cursor after_b = cursor.fork();
    cursor.next();
    EXPECT_TRUE(cursor.at_end());
    // A range that covers the invisible group whole keeps it as a group (an
    // empty one reads as nothing); one that starts or ends inside it yields
    // the inner tokens.
    TokenStream whole = tokens_between(start, cursor);
    // Two trees: the group around `a b`, and `c`. The empty group between them is gone.
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_TRUE(whole[0].is_group(Delimiter::None));
    EXPECT_EQ(to_spaced_string(tokens_between(start, after_a)), "a");
    // Starts inside the group, so the group cannot be kept and `b` comes out bare.
    EXPECT_EQ(to_spaced_string(tokens_between(after_a, cursor)), "b c");
    EXPECT_EQ(to_spaced_string(tokens_between(after_a, after_b)), "b");
    EXPECT_TRUE(start.before_or_at(after_a));
    EXPECT_FALSE(after_b.before_or_at(after_a));
}

// The rest of a sequence is what tokens_between would give from there to
// the end, whether or not invisible groups (an empty one among them) lie ahead.
TEST(Cursor, TakeRestMatchesTokensBetween) {
    TokenStream plain = lex("a (b c) , d");
    TokenStream invisible = invisible_then_c();
    TokenStream invisible_later = lex("x y");
    invisible_later.push(Group(Delimiter::None, invisible_then_c(), Span::lexed(1, 9)));
    struct Case {
        const TokenStream* stream;
        int skip;  // trees read before the rest is taken
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{&plain, 0, "a ( b c ) , d"},
                                           {&plain, 2, ", d"},
                                           {&plain, 4, ""},
                                           {&invisible, 0, "a b c"},
                                           {&invisible, 1, "b c"},
                                           {&invisible_later, 1, "y a b c"}}) {
        Cursor cursor = Cursor::over_input(*c.stream);
        for (int i = 0; i < c.skip; ++i) {
            cursor.next();
        }
        Cursor walked = cursor.fork();
        while (walked.try_next()) {
        }
        const TokenStream expected = tokens_between(cursor, walked);
        const TokenStream rest = cursor.take_rest();
        EXPECT_EQ(to_spaced_string(rest), c.expected) << c.expected;
        ASSERT_EQ(rest.size(), expected.size()) << c.expected;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(rest[i].is_group(Delimiter::None), expected[i].is_group(Delimiter::None));
        }
        EXPECT_TRUE(cursor.at_end());
        EXPECT_TRUE(cursor == walked);
    }
}

TEST(Cursor, DeeplyNestedInvisibleGroupsDoNotOverflow) {
    TokenStream stream;
    stream.push(id("x", 1));
    // Wraps `x` in 20 groups, one inside the other. The moved-from stream gets the new outer
    // layer, so it is filled again before the next round.
    for (int i = 0; i < 20; ++i) {
        TokenStream outer;
        outer.push(Group(Delimiter::None, std::move(stream)));
        stream = std::move(outer);
    }
    Cursor cursor = Cursor::over_input(stream);
    // Past the frame limit the rest reads as one invisible group.
    ASSERT_NE(cursor.peek_tree(), nullptr);
    // The opposite of the shallow case, where a None group is not visible: here the rest is one
    // tree, and a single next() takes it with everything inside.
    EXPECT_TRUE(cursor.peek_group(Delimiter::None));
    cursor.next();
    EXPECT_TRUE(cursor.at_end());
}

TEST(Cursor, ParsePunctNeedsJointSpacingInside) {
    struct Case {
        const char* source;
        const char* punct;
        const char* expected;
    };
    // `- >` fails because the space leaves the `-` without joint spacing. What follows the last
    // character does not matter: `->` matches the front of `->>` and `-` the front of `-=`, and
    // the rest stays unread.
    const Case cases[] = {
        {"-> x", "->", "ok | rest: x"},
        {"- > x", "->", "expected `->` @ 1:1"},
        {"->> x", "->", "ok | rest: > x"},
        {"-= x", "-", "ok | rest: = x"},
        {"x", ",", "expected `,` @ 1:1"},
        {"", ",", "expected `,` @ call_site"},
        {"::", "::", "ok"},
    };
    for (const Case& c : cases) {
        std::string punct = c.punct;
        std::string out = testing::run<int>(
            c.source,
            [&](Cursor& input) -> Result<int> {
                // Peeked before parsing moves the cursor. TRY leaves on failure, so the checks
                // below run when the parse succeeded, and the peek must agree with it.
                bool peeked = input.peek_puncts(punct);
                auto spans = TRY(input.parse_punct(punct));
                EXPECT_TRUE(peeked);
                // One span for each character: two for `->`.
                EXPECT_EQ(spans.size(), punct.size());
                return 0;
            },
            [](const int&) { return std::string("ok"); });
        EXPECT_EQ(out, c.expected) << c.source;
    }
    // Inside a group the punctuation error points at the closing delimiter,
    // without the end-of-input prefix.
    TokenStream input = lex("(a)");
    Cursor inner = Cursor::over_group(input[0].group());
    inner.next();
    EXPECT_EQ(describe(inner.parse_punct(",").error()), "expected `,` @ 1:3");
}

TEST(Cursor, ParseOnePunctGivesTheSpanOrThePunctuationError) {
    TokenStream input = lex("a , (b)");
    Cursor cursor = Cursor::over_input(input);
    EXPECT_EQ(describe(cursor.parse_one_punct(',').error()), "expected `,` @ 1:1");
    // The failed parse did not move the cursor, so this still takes `a`.
    cursor.next();
    EXPECT_EQ(cursor.parse_one_punct(',').value(), Span::lexed(1, 3));
    Cursor inner = Cursor::over_group(cursor.next().group());
    inner.next();
    // At the end of a group: the closing delimiter, never the end prefix.
    EXPECT_EQ(describe(inner.parse_one_punct(',').error()), "expected `,` @ 1:7");
    EXPECT_EQ(describe(cursor.parse_one_punct(',').error()), "expected `,` @ call_site");
}

TEST(Cursor, ExpectPunctIsPrefixedAtTheEnd) {
    TokenStream input = lex("= x (=)");
    Cursor cursor = Cursor::over_input(input);
    EXPECT_EQ(cursor.expect_punct('=').value(), Span::lexed(1, 1));
    EXPECT_EQ(describe(cursor.expect_punct('=').error()), "expected `=` @ 1:3");
    cursor.next();
    Cursor inner = Cursor::over_group(cursor.next().group());
    EXPECT_TRUE(inner.expect_punct('=').has_value());
    EXPECT_EQ(describe(inner.expect_punct('=').error()),
              "unexpected end of input, expected `=` @ 1:7");
    EXPECT_EQ(describe(cursor.expect_punct('=').error()),
              "unexpected end of input, expected `=` @ call_site");
}

TEST(Cursor, GroupContentIsTakenRaw) {
    struct Case {
        const char* source;
        Delimiter delimiter;
        const char* expected;
    };
    const Case cases[] = {
        {"(a, {b} c)", Delimiter::Parenthesis, "a , { b } c @ 1:2 | next: end"},
        {"{} x", Delimiter::Brace, " | next: x"},
        {"[1] x", Delimiter::Bracket, "1 @ 1:2 | next: x"},
        {"{a}", Delimiter::Parenthesis, "expected parentheses @ 1:1"},
        {"(a)", Delimiter::Brace, "expected curly braces @ 1:1"},
        {"x", Delimiter::Bracket, "expected square brackets @ 1:1"},
        {"", Delimiter::Parenthesis, "unexpected end of input, expected parentheses @ call_site"},
    };
    for (const Case& c : cases) {
        TokenStream input = lex(c.source);
        Cursor cursor = Cursor::over_input(input);
        Result<TokenStream> content = cursor.parse_group_content(c.delimiter);
        std::string out;
        if (!content) {
            out = describe(content.error());
        } else {
            out = to_spaced_string(*content);
            if (!content->empty()) {
                out += " @ " + (*content)[0].span().debug_string();
            }
            out += " | next: ";
            TokenStream next;
            if (const TokenTree* tree = cursor.try_next()) {
                next.push(*tree);
            }
            out += next.empty() ? "end" : to_spaced_string(next);
        }
        EXPECT_EQ(out, c.expected) << c.source;
    }
}

TEST(Cursor, RangeOfASequenceReadsAsTheWholeOfIt) {
    // `a ⟦b c⟧ d e` with an invisible group; the range covers `⟦b c⟧ d`.
    TokenStream inner = lex("b c");
    TokenStream stream;
    stream.push(id("a", 1));
    stream.push(Group(Delimiter::None, std::move(inner), Span::lexed(1, 3)));
    stream.push(id("d", 7));
    stream.push(id("e", 9));
    const Span end = Span::lexed(2, 1);
    // The bounds are indices of trees, with the end excluded: 1 is the group and 2 is `d`, so `e`
    // at 3 is out of reach. Three tokens can be read although the range has two trees.
    Cursor cursor(stream, 1, 3, end);
    EXPECT_TRUE(cursor.peek_keyword("b"));
    EXPECT_TRUE(cursor.peek_keyword("c", 1));
    EXPECT_TRUE(cursor.peek_keyword("d", 2));
    EXPECT_EQ(cursor.peek_tree(3), nullptr);
    Cursor start = cursor.fork();
    cursor.next();
    cursor.next();
    cursor.next();
    EXPECT_TRUE(cursor.at_end());
    EXPECT_EQ(describe(cursor.error("expected x")), "unexpected end of input, expected x @ 2:1");
    TokenStream read = tokens_between(start, cursor);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].is_group(Delimiter::None));
    EXPECT_EQ(to_spaced_string(read), "b c d");
    // An empty range, and one past the end, read nothing.
    EXPECT_TRUE(Cursor(stream, 2, 2, end).at_end());
    EXPECT_TRUE(Cursor(stream, 5, 9, end).at_end());
}

TEST(Cursor, PunctuationIsSeenThroughInvisibleGroups) {
    // `-` joint inside an invisible group, then `-` after it: one `--`.
    auto joint_minus = [] {
        TokenStream s;
        s.push(Punct{'-', Spacing::Joint, Span::lexed(1, 1)});
        return s;
    };
    struct Case {
        bool group_first;   // the first `-` inside an invisible group
        bool group_second;  // the second `-` inside one
    };
    // The pair must be found wherever the group boundary falls: around the first `-`, the second,
    // or each on its own.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        TokenStream stream;
        if (c.group_first) {
            stream.push(Group(Delimiter::None, joint_minus()));
        } else {
            stream.push(Punct{'-', Spacing::Joint, Span::lexed(1, 1)});
        }
        TokenStream second;
        // Alone, because joint spacing matters between the characters and this is the last one.
        second.push(Punct{'-', Spacing::Alone, Span::lexed(1, 2)});
        if (c.group_second) {
            stream.push(Group(Delimiter::None, std::move(second)));
        } else {
            stream.append(std::move(second));
        }
        stream.push(id("x", 3));
        Cursor cursor = Cursor::over_input(stream);
        EXPECT_TRUE(cursor.peek_puncts("--")) << c.group_first << c.group_second;
        EXPECT_FALSE(cursor.peek_puncts("-->"));
        EXPECT_TRUE(cursor.peek_punct('-', 1));
        EXPECT_TRUE(cursor.peek_keyword("x", 2));
    }
}

TEST(RecursionGuard, FailsPastTheLimitAndUnwinds) {
    TokenStream input = lex("x");
    Cursor cursor = Cursor::over_input(input);
    std::vector<RecursionGuard> guards;
    // The vector keeps the guards alive, which holds their levels. Moving one must not release its
    // level, or the enter after the loop would succeed.
    for (int i = 0; i < RecursionGuard::kMaxNesting; ++i) {
        auto guard = RecursionGuard::enter(cursor);
        ASSERT_TRUE(guard.has_value()) << i;
        guards.push_back(std::move(*guard));
    }
    // One past the limit: with 128 levels held, the 129th fails.
    auto over = RecursionGuard::enter(cursor);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(describe(over.error()), "nesting level exceeded maximum of 128 @ 1:1");
    guards.clear();
    EXPECT_TRUE(RecursionGuard::enter(cursor).has_value());
}

TEST(Error, RendersAsCompileErrorOverItsRange) {
    // Start and end differ, to show which tokens get which. The message has a quote, a backslash,
    // a newline and a tab, which need escaping in the literal.
    Error error(Span::lexed(1, 1), Span::lexed(2, 7), "bad \"x\"\\\n\ty");
    TokenStream out = error.to_compile_error();
    EXPECT_EQ(to_spaced_string(out), R"(:: core :: compile_error ! { "bad \"x\"\\\n\ty" })");
    ASSERT_EQ(out.size(), 8u);
    // The first seven trees are `:` `:` `core` `:` `:` `compile_error` `!`, and they carry the
    // start. The eighth, the braces with the message, carries the end.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(out[i].span(), Span::lexed(1, 1)) << i;
    }
    const Group& body = out[7].group();
    EXPECT_EQ(body.open, Span::lexed(2, 7));
    EXPECT_EQ(body.close, Span::lexed(2, 7));
    EXPECT_EQ(body.stream[0].span(), Span::lexed(2, 7));
    // The rendered literal lexes back to the message.
    std::string value;
    ASSERT_TRUE(body.stream[0].literal().string_value(value));
    EXPECT_EQ(value, "bad \"x\"\\\n\ty");
}

TEST(Error, CombinedErrorsRenderInOrder) {
    Error error(Span::lexed(1, 1), "first");
    error.combine(Error(Span::lexed(3, 1), "second"));
    EXPECT_EQ(error.messages().size(), 2u);
    // Each message becomes its own compile_error, while message() gives the first one alone.
    EXPECT_EQ(to_spaced_string(error.to_compile_error()),
              R"(:: core :: compile_error ! { "first" } :: core :: compile_error ! { "second" })");
    EXPECT_EQ(error.message(), "first");
}

TEST(Error, SpannedCoversFirstToLastToken) {
    TokenStream tokens = lex("a (b c)");
    Error error = Error::spanned(tokens, "m");
    EXPECT_EQ(error.messages()[0].start, Span::lexed(1, 1));
    // The last tree is a group, and the end is its closing `)` at column 7, not the `(` at 3.
    EXPECT_EQ(error.messages()[0].end, Span::lexed(1, 7));
    EXPECT_TRUE(Error::spanned(TokenStream(), "m").span().is_call_site());
}

TEST(Lookahead, WordsWhatWasTried) {
    struct Case {
        const char* source;
        int tried;
        const char* expected;
    };
    // `tried` is how many peeks fail before the error is asked for, in a fixed order. Nothing
    // tried gives no list, two are joined with `or`, and four are introduced by `one of`.
    const Case cases[] = {
        {"x", 0, "unexpected token @ 1:1"},
        {"", 0, "unexpected end of input @ call_site"},
        {"x", 1, "expected `=` @ 1:1"},
        {"x", 2, "expected `=` or literal @ 1:1"},
        {"x", 4, "expected one of: `=`, literal, `fn`, parentheses @ 1:1"},
        {"", 2, "unexpected end of input, expected `=` or literal @ call_site"},
    };
    for (const Case& c : cases) {
        TokenStream input = lex(c.source);
        Cursor cursor = Cursor::over_input(input);
        Lookahead look(cursor);
        if (c.tried > 0) {
            EXPECT_FALSE(look.peek_punct("="));
        }
        if (c.tried > 1) {
            EXPECT_FALSE(look.peek_literal());
        }
        if (c.tried > 2) {
            EXPECT_FALSE(look.peek_keyword("fn"));
        }
        if (c.tried > 3) {
            EXPECT_FALSE(look.peek_group(Delimiter::Parenthesis));
        }
        EXPECT_EQ(describe(look.error()), c.expected) << c.source << " " << c.tried;
    }
    // A peek that matched is left out: the brace is there, so the error lists the two that failed.
    TokenStream input = lex("{}");
    Cursor cursor = Cursor::over_input(input);
    Lookahead look(cursor);
    EXPECT_FALSE(look.peek_ident());
    EXPECT_FALSE(look.peek_group(Delimiter::Bracket));
    EXPECT_TRUE(look.peek_group(Delimiter::Brace));
    EXPECT_EQ(describe(look.error()), "expected identifier or square brackets @ 1:1");
}

TEST(Ident, KeywordsAreExactlyTheLanguagesKeywords) {
    for (const char* kw :
         {"Self",    "_",     "abstract", "as",     "async",  "await",  "become",  "box",
          "break",   "const", "continue", "crate",  "do",     "dyn",    "else",    "enum",
          "extern",  "false", "final",    "fn",     "for",    "if",     "impl",    "in",
          "let",     "loop",  "macro",    "match",  "mod",    "move",   "mut",     "override",
          "priv",    "pub",   "ref",      "return", "self",   "static", "struct",  "super",
          "trait",   "true",  "try",      "type",   "typeof", "unsafe", "unsized", "use",
          "virtual", "where", "while",    "yield"}) {
        EXPECT_TRUE(is_keyword(kw)) << kw;
    }
    // Prefixes, extensions and other cases of keywords are identifiers.
    for (const char* word :
         {"S", "Sel", "Selfs", "self_", "a", "abstrac", "ass", "Box", "__", "typ", "types", "typeo",
          "yiel", "unsafe_", "ifs", "whil", "z", "\x7f", "CONST"}) {
        EXPECT_FALSE(is_keyword(word)) << word;
    }
}

// The lookahead answers yes exactly where parse_ident would succeed.
TEST(Ident, PeekAgreesWithParse) {
    for (const char* source : {"foo", "r#type", "r#await", "union", "self", "Self", "_", "await",
                               "5", "'a", "#", "(x)", ""}) {
        TokenStream stream = lex(source);
        Cursor peeked = Cursor::over_input(stream);
        Cursor parsed = Cursor::over_input(stream);
        EXPECT_EQ(peek_non_keyword_ident(peeked), parse_ident(parsed).has_value()) << source;
    }
}

// written() keeps the `r#`, so a raw identifier shows as such in the result.
std::string run_ident(const char* source) {
    return testing::run<Ident>(source, parse_ident, [](const Ident& i) { return i.written(); });
}

TEST(Ident, RefusesKeywordsUnlessRaw) {
    EXPECT_EQ(run_ident("foo"), "foo");
    EXPECT_EQ(run_ident("r#type"), "r#type");
    EXPECT_EQ(run_ident("union"), "union");
    EXPECT_EQ(run_ident("macro_rules"), "macro_rules");
    EXPECT_EQ(run_ident("self"), "expected identifier, found keyword `self` @ 1:1");
    EXPECT_EQ(run_ident("_"), "expected identifier, found keyword `_` @ 1:1");
    EXPECT_EQ(run_ident("5"), "expected identifier @ 1:1");
    EXPECT_EQ(run_ident(""), "unexpected end of input, expected identifier @ call_site");
    for (const char* kw : {"as", "async", "await", "dyn", "try", "yield", "Self", "crate"}) {
        EXPECT_TRUE(is_keyword(kw)) << kw;
    }
    for (const char* word : {"union", "auto", "default", "macro_rules", "raw", "Foo", ""}) {
        EXPECT_FALSE(is_keyword(word)) << word;
    }
    // parse_keyword takes what parse_ident refuses; the raw `r#fn` below is a name and does not
    // match `fn`.
    EXPECT_EQ(testing::run<Ident>(
                  "self x", [](Cursor& c) { return parse_keyword(c, "self"); },
                  [](const Ident& i) { return i.text.str(); }),
              "self | rest: x");
    EXPECT_EQ(testing::run<Ident>(
                  "r#fn", [](Cursor& c) { return parse_keyword(c, "fn"); },
                  [](const Ident& i) { return i.text.str(); }),
              "expected `fn` @ 1:1");
}

TEST(Lit, ReadsNegativeNumbersAndBooleans) {
    auto run = [](const char* source) {
        return testing::run<Lit>(source, Lit::parse, [](const Lit& lit) {
            TokenStream out;
            lit.to_tokens(out);
            return to_spaced_string(out) + " @ " + lit.span().debug_string();
        });
    };
    EXPECT_EQ(run("1u8"), "1u8 @ 1:1");
    EXPECT_EQ(run("-1"), "-1 @ 1:1");
    // The sign joins the number even across a space. It prints without the space, and the position
    // is that of the `-`.
    EXPECT_EQ(run("- 0.5 x"), "-0.5 @ 1:1 | rest: x");
    EXPECT_EQ(run("true"), "true @ 1:1");
    EXPECT_EQ(run("\"s\""), "\"s\" @ 1:1");
    // A minus must be followed by a number. The error points back at the `-` in column 1, not at
    // the `x` in column 2.
    EXPECT_EQ(run("-x"), "expected literal @ 1:1");
    EXPECT_EQ(run("-\"s\""), "expected literal @ 1:1");
    // A raw `true` is an identifier, not a boolean.
    EXPECT_EQ(run("r#true"), "expected literal @ 1:1");
    EXPECT_EQ(run(""), "unexpected end of input, expected literal @ call_site");

    auto run_str = [](const char* source) {
        return testing::run<LitStr>(source, LitStr::parse,
                                    [](const LitStr& s) { return "[" + s.value + "]"; });
    };
    // `value` is the decoded text: the two characters `\t` become one tab. The raw string below
    // keeps its inner quote, as no escape is read in it.
    EXPECT_EQ(run_str(R"("a\tb")"), "[a\tb]");
    EXPECT_EQ(run_str(R"(r#"x"y"#)"), "[x\"y]");
    EXPECT_EQ(run_str(R"(b"x")"), "expected string literal @ 1:1");
    EXPECT_EQ(run_str("1"), "expected string literal @ 1:1");
}

}  // namespace
}  // namespace syntax
