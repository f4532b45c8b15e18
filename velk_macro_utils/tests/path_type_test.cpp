/*
 * Checks path classification, path text and the absolute standard paths, mostly through tables of
 * input and expected result. The path cases start from source text that goes through the lexer and
 * the path parser, while the stream cases go the other way and spell tokens out as text to
 * compare. Table rows add their input to the failure message, so a failing row can be told from
 * its neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/path.hpp"
#include "tokens/lexer.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "velk_macro_utils/path.hpp"
#include "velk_macro_utils/path_type.hpp"

namespace velk_macro_utils {
namespace {

// The expectations record a failure but do not stop the test, so a text that lexes but does not
// parse comes back as an empty path and the remaining rows still run.
syntax::Path parse_path(std::string_view text) {
    auto stream = tokens::lex(text);
    EXPECT_TRUE(stream.has_value()) << text;
    syntax::Cursor cursor = syntax::Cursor::over_input(*stream);
    syntax::Result<syntax::Path> path = syntax::Path::parse(cursor);
    EXPECT_TRUE(path.has_value() && cursor.at_end()) << text;
    return path ? std::move(*path) : syntax::Path{};
}

struct Classified {
    std::string_view path;
    PathType::Value expected;
};

TEST(PathType, ClassifiesByTheCaseOfTheLastTwoSegments) {
    // Two answers decide a row: whether the last segment is capitalised and whether the one before
    // it is. `Straße::Ω` is a `TypeConst` because `S` is upper case and `Ω` is an upper-case
    // letter of two bytes; `r#Foo::Bar` is a `Type` because its raw first segment does not count
    // as capitalised.
    const Classified cases[] = {
        {"Foo", PathType::Type},
        {"a::Foo", PathType::Type},
        {"T", PathType::Type},
        {"Foo::Bar", PathType::Enum},
        {"Option::Some", PathType::Enum},
        {"Self::Children", PathType::Enum},
        {"Foo::A", PathType::Enum},  // one byte: not a constant name
        {"a::Foo::Bar", PathType::Enum},
        {"foo::Bar::Baz", PathType::Enum},  // segments before the last two do not count
        {"MAX", PathType::Const},
        {"AB", PathType::Const},
        {"consts::PI", PathType::Const},
        {"mymodule::consts::PI", PathType::Const},
        {"Foo::MAX", PathType::TypeConst},
        {"Foo::AB", PathType::TypeConst},
        {"Foo::new", PathType::TypeFunction},
        {"Self::new", PathType::TypeFunction},
        {"List::<T>::new", PathType::TypeFunction},  // generic arguments are ignored
        {"Foo::Bar::baz", PathType::TypeFunction},
        {"foo", PathType::Function},
        {"a::foo", PathType::Function},
        {"template_value", PathType::Function},
        {"_Foo", PathType::Function},  // `_` is not an upper-case letter
        {"_Private", PathType::Function},
        {"::Foo", PathType::Type},  // a leading `::` is ignored
        {"::velk::ecs", PathType::Function},
        {"Vec<u8>", PathType::Type},
        {"r#Foo", PathType::Function},  // a raw identifier is not capitalised
        {"Foo::r#Bar", PathType::TypeFunction},
        {"r#Foo::Bar", PathType::Type},
        {"Äpfel", PathType::Type},  // Unicode upper case, not just ASCII
        {"Ä", PathType::Const},     // one letter, but two bytes
        {"Straße::Ω", PathType::TypeConst},
        {"Σ::σ", PathType::TypeFunction},
        {"Fooß::Bär", PathType::Enum},
    };
    for (const Classified& c : cases) {
        EXPECT_EQ(PathType::new_(parse_path(c.path)), c.expected) << c.path;
    }
}

TEST(PathType, EmptyPathIsType) {
    // Without segments there is no last one to look at, so `new_` must answer before it calls
    // `back()`.
    EXPECT_EQ(PathType::new_(syntax::Path{}), PathType::Type);
}

TEST(PathType, NamesAreTheVariantNames) {
    EXPECT_EQ(PathType(PathType::Type).name(), "Type");
    EXPECT_EQ(PathType(PathType::Enum).name(), "Enum");
    EXPECT_EQ(PathType(PathType::Const).name(), "Const");
    EXPECT_EQ(PathType(PathType::TypeConst).name(), "TypeConst");
    EXPECT_EQ(PathType(PathType::TypeFunction).name(), "TypeFunction");
    EXPECT_EQ(PathType(PathType::Function).name(), "Function");
    // The class wraps a one-byte enum and nothing else; another field or a wider underlying type
    // would stop the build here.
    static_assert(sizeof(PathType) == 1);
}

TEST(PathType, IsConstCountsBytesAndRefusesLowerCase) {
    // One-byte texts are refused whatever they hold, `_` and `1` included. From two bytes on only
    // a lower-case letter refuses a text, and `Σσ` shows that this reaches beyond ASCII.
    const std::pair<std::string_view, bool> cases[] = {
        {"A", false},  {"T", false},  {"_", false},  {"1", false},  {"AB", true}, {"A1", true},
        {"A_B", true}, {"MAX", true}, {"Ab", false}, {"aB", false}, {"Ä", true},  {"ÄB", true},
        {"Äb", false}, {"ΣΩ", true},  {"Σσ", false}, {"__", true},  // no lower-case letter at all
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(is_const(text), expected) << text;
    }
}

TEST(PathToString, JoinsIdentifiersWithoutLeadingColonsOrArguments) {
    // The `r#type` row pins that the text uses identifiers as written, so the raw prefix stays.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"::velk::ecs", "velk::ecs"},   {"Foo::<u8>::new", "Foo::new"},
        {"::a::B<C>::d", "a::B::d"},    {"foo", "foo"},
        {"r#type::Foo", "r#type::Foo"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(path_to_string(parse_path(path)), expected) << path;
    }
    EXPECT_EQ(path_to_string(syntax::Path{}), "");
}

// The token text of a stream: idents as written, puncts with a space after
// an alone one, so that `::` shows whether its first colon is joint.
std::string spelled(const tokens::TokenStream& stream) {
    std::string out;
    for (const tokens::TokenTree& tree : stream) {
        if (tree.is_ident()) {
            out += tree.ident().written();
        } else if (tree.is_punct()) {
            out += tree.punct().ch;
            // In `::` the first colon is joint and adds no space while the second is alone and
            // adds one, giving `:: `. With both alone the text would be `: : `.
            if (tree.punct().spacing == tokens::Spacing::Alone) {
                out += ' ';
            }
        } else {
            // The expected texts do not contain this marker, so an unexpected kind of token fails
            // the comparison instead of vanishing.
            out += "<other>";
        }
    }
    return out;
}

// Starts from an empty stream, so the text is only what `value` wrote. Spans are checked token by
// token because the spelled text cannot show them.
template <class T>
std::string fq(const T& value) {
    tokens::TokenStream out;
    value.to_tokens(out);
    for (const tokens::TokenTree& tree : out) {
        EXPECT_TRUE(tree.span().is_call_site());
    }
    return spelled(out);
}

TEST(FqStd, WritesAbsolutePathsAtTheCallSite) {
    EXPECT_EQ(fq(FQDefault{}), ":: core:: default:: Default");
    EXPECT_EQ(fq(FQOption{}), ":: core:: option:: Option");
    EXPECT_EQ(fq(FQSend{}), ":: core:: marker:: Send");
    EXPECT_EQ(fq(FQSync{}), ":: core:: marker:: Sync");
    // Checked at compile time: a `to_tokens` that no longer fits the concept stops the build.
    static_assert(tokens::ToTokens<FQDefault> && tokens::ToTokens<FQOption> &&
                  tokens::ToTokens<FQSend> && tokens::ToTokens<FQSync>);
}

// The `x` must stay in front and the second call must add a whole second path. `Default::` appears
// without a gap because `spelled` puts no space after an identifier.
TEST(FqStd, AppendsToWhatTheStreamHolds) {
    tokens::TokenStream out;
    out.push(tokens::Ident("x", tokens::Span::call_site()));
    FQDefault{}.to_tokens(out);
    FQDefault{}.to_tokens(out);
    EXPECT_EQ(spelled(out), "x:: core:: default:: Default:: core:: default:: Default");
}

}  // namespace
}  // namespace velk_macro_utils
