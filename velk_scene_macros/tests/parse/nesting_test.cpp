// Deep nesting is a spanned error, never a stack overflow, and the guards
// unwind after an error so that the next parse on the thread is unaffected.

#include "support.hpp"

namespace vsn::testing {
namespace {

std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `open` n times, then `middle`, then `close` n times.
std::string nested(std::string_view open, std::string_view middle, std::string_view close, int n) {
    return repeat(open, n) + std::string(middle) + repeat(close, n);
}

bool is_nesting_error(const std::string& result) {
    return result.starts_with("nesting level exceeded maximum of 128 @ ");
}

TEST(Nesting, DeepInputIsAnError) {
    const std::vector<std::string> deep = {
        nested("C { a: ", "1", " }", 300),
        nested("C(", "1", ")", 300),
        "C { a: " + nested("(", "1", ")", 300) + " }",
        nested("Children [ ", "A", " ]", 300),
        nested("Children [ (", "A", ") ]", 300),
        "C { a: " + repeat("0..", 300) + "0 }",
        "@C { a: " + nested("C { a: ", "1", " }", 300) + " }",
    };
    for (const std::string& source : deep) {
        const std::string result = parse_vsn(source);
        EXPECT_TRUE(is_nesting_error(result)) << source.substr(0, 40) << ": " << result;
    }
    // Inside a call argument the error is dropped with the rest of the
    // structural reading: the argument stays raw tokens.
    EXPECT_TRUE(parse_vsn("f([" + nested("(", "#a", ")", 300) + "])")
                    .starts_with("vsn(call(f(tokens[[ ( ( ("));
}

TEST(Nesting, ModerateDepthParsesAndGuardsUnwind) {
    const std::vector<std::string> moderate = {
        nested("C { a: ", "1", " }", 40),
        "C { a: " + nested("(", "1", ")", 100) + " }",
        nested("Children [ ", "A", " ]", 100),
        "C { a: " + repeat("0..", 100) + "0 }",
    };
    for (int round = 0; round < 3; ++round) {
        for (const std::string& source : moderate) {
            EXPECT_FALSE(parse_vsn(source).starts_with("nesting"))
                << source.substr(0, 40) << ": " << parse_vsn(source);
        }
        // A failure deep inside must release every level it entered.
        EXPECT_TRUE(is_nesting_error(parse_vsn(nested("C { a: ", "1", " }", 300))));
        EXPECT_TRUE(is_nesting_error(parse_vsn(nested("C { a: ", "x: y", " }", 300))));
    }
}

// Raw token content is copied, not parsed: any depth of groups there is
// fine.
TEST(Nesting, DeepRawTokensAreKept) {
    const std::string braces = nested("{", "x", "}", 5000);
    EXPECT_TRUE(parse_vsn("~{ " + braces + " }").starts_with("vsn(expr[{ { {"));
    EXPECT_TRUE(parse_vsn("C { a: " + braces + " }").starts_with("vsn(patch(type(C) {a: expr[{ {"));
    EXPECT_TRUE(parse_vsn("f(" + braces + ")").starts_with("vsn(call(f(tokens[{ {"));
}

// An invisible group (a macro_rules fragment) reads as its content.
TEST(Nesting, InvisibleGroupsAreLookedThrough) {
    TokenStream inner = syntax::testing::lex("A { a: 1 }");
    TokenStream stream;
    stream.push(tokens::Group(tokens::Delimiter::None, std::move(inner)));
    stream.append(syntax::testing::lex("B"));
    Result<VsnRoot> root = parse_whole<VsnRoot>(stream);
    ASSERT_TRUE(root.has_value()) << syntax::testing::describe(root.error());
    EXPECT_EQ(dump(*root), "vsn(patch(type(A) {a: lit(1)}); patch(type(B)))");
}

// Call arguments from macro_rules fragments: an entity reference is read
// through its invisible group, any other argument keeps the group whole.
TEST(Nesting, InvisibleGroupsInCallArguments) {
    auto invisible = [](std::string_view source) {
        return tokens::Group(tokens::Delimiter::None, syntax::testing::lex(source));
    };
    TokenStream args;
    args.push(invisible("#a"));
    args.append(syntax::testing::lex(","));
    args.push(invisible("1 + 2"));
    args.append(syntax::testing::lex(", x"));
    TokenStream stream = syntax::testing::lex("f");
    stream.push(tokens::Group(tokens::Delimiter::Parenthesis, std::move(args)));
    Result<VsnRoot> root = parse_whole<VsnRoot>(stream);
    ASSERT_TRUE(root.has_value()) << syntax::testing::describe(root.error());
    EXPECT_EQ(dump(*root), "vsn(call(f(ref(a), tokens[1 + 2], tokens[x])))");
    const auto& call = std::get<VsnEntry::FnCall>(root->vsn.entries.at(0).v).call;
    const TokenStream& kept = std::get<VsnFnArg::Tokens>(call.args.args.at(1).v).tokens;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].is_group(tokens::Delimiter::None));
}

}  // namespace
}  // namespace vsn::testing
