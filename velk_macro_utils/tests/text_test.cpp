/*
 * Table-driven checks of the text helpers: each test walks a local list of inputs with their
 * expected results, and shares no state with the others. The UTF-8 cases feed raw bytes to a
 * strict validator and to a lossy converter, so an input such as a surrogate is refused by one and
 * replaced by the other. The remaining cases cover letter case of single code points and the exact
 * text rendered for system error codes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "../src/io_error.hpp"
#include "velk_macro_utils/text.hpp"

namespace velk_macro_utils::text {
namespace {

TEST(Utf8, DecodesAndRejectsMalformedSequences) {
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"plain ascii", true},
        {"Ä \u00df \u20ac \U0001F600 \U0010FFFF", true},
        {"\x80", false},              // a continuation byte alone
        {"\xC0\xAF", false},          // overlong `/`
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xC3", false},  // cut short at the end
        {"\xE2\x82", false},
        {"\xFF", false},
    };
    for (const auto& [bytes, valid] : cases) {
        EXPECT_EQ(is_valid_utf8(bytes), valid) << testing::PrintToString(std::string(bytes));
    }
}

// A bad sequence extends as far as it is still the start of a valid one. E2 82 could continue, so
// it gives one replacement; after ED only 80 to 9F may follow, so ED A0 80 gives three.
TEST(Utf8, LossyRenderingReplacesEachMaximalBadSequenceOnce) {
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // `b` is one.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"\xE2\x82"
         "x",
         "\uFFFDx"},  // a cut three-byte sequence is one replacement
        {"\xE2\x82", "\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},  // no valid prefix: each byte on its own
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"ok \u00e4", "ok \u00e4"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(to_utf8_lossy(bytes), expected) << testing::PrintToString(std::string(bytes));
    }
}

TEST(UnicodeCase, MatchesTheUppercaseAndLowercaseProperties) {
    // Two separate flags, since a character can be neither upper nor lower.
    struct Case {
        char32_t c;
        bool upper;
        bool lower;
    };
    const Case cases[] = {
        {U'A', true, false},           {U'Z', true, false},       {U'a', false, true},
        {U'z', false, true},           {U'_', false, false},      {U'0', false, false},
        {U'@', false, false},          {U'[', false, false},      {U'\u00c4', true, false},
        {U'\u00e4', false, true},      {U'\u00df', false, true},  {U'\u00d7', false, false},
        {U'\u03a3', true, false},      {U'\u03c3', false, true},  {U'\u0416', true, false},
        {U'\u0436', false, true},      {U'\u01c5', false, false},  // titlecase Dž is neither
        {U'\u2160', true, false},      // Roman numeral one: Other_Uppercase
        {U'\u2170', false, true},      // small Roman numeral one
        {U'\u00aa', false, true},      // feminine ordinal: Other_Lowercase
        {U'\u4e2d', false, false},     // CJK has no case
        {U'\U0001D400', true, false},  // mathematical bold A
        {U'\U0010FFFF', false, false},
    };
    for (const Case& c : cases) {
        // The cast prints the code point as a decimal number, 453 for U+01C5.
        EXPECT_EQ(is_uppercase(c.c), c.upper) << static_cast<unsigned>(c.c);
        EXPECT_EQ(is_lowercase(c.c), c.lower) << static_cast<unsigned>(c.c);
    }
}

TEST(IoError, RendersLikeRustsDebugForm) {
    EXPECT_EQ(debug_io_error(std::error_code(ENOENT, std::generic_category())),
              R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    EXPECT_EQ(debug_io_error(std::error_code(EACCES, std::system_category())),
              R"(Os { code: 13, kind: PermissionDenied, message: "Permission denied" })");
    EXPECT_EQ(debug_io_error(std::error_code(ENOTDIR, std::system_category())),
              R"(Os { code: 20, kind: NotADirectory, message: "Not a directory" })");
    // An errno without a named kind falls back to Uncategorized; 131 and its wording are those of
    // Linux with glibc.
    EXPECT_EQ(debug_io_error(std::error_code(ENOTRECOVERABLE, std::system_category())),
              R"(Os { code: 131, kind: Uncategorized, message: "State not recoverable" })");
}

}  // namespace
}  // namespace velk_macro_utils::text
