/*
 * Checks that a custom keyword matches one exact identifier, that peeking and parsing agree on it,
 * and that its quoted form fits into lookahead messages. Each source is lexed and read through a
 * cursor, and the outcome is compared as a single string.
 */
#include "syntax/keyword.hpp"

#include <gtest/gtest.h>

#include "syntax/lookahead.hpp"
#include "syntax/testing.hpp"

namespace syntax {
namespace {

using testing::describe;
using testing::lex;

using linked_spawn = CustomKeyword<"linked_spawn">;

TEST(CustomKeyword, MatchesExactlyItsIdentifier) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"linked_spawn", "peek | linked_spawn @ 1:1"},
        {"  linked_spawn = x", "peek | linked_spawn @ 1:3"},
        {"linked_spawns", "expected `linked_spawn` @ 1:1"},
        {"Linked_spawn", "expected `linked_spawn` @ 1:1"},
        // A raw identifier is not the keyword.
        {"r#linked_spawn", "expected `linked_spawn` @ 1:1"},
        {"\"linked_spawn\"", "expected `linked_spawn` @ 1:1"},
        {"(linked_spawn)", "expected `linked_spawn` @ 1:1"},
        {"", "unexpected end of input, expected `linked_spawn` @ call_site"},
    };
    // Peek runs first, on the cursor that parse then uses, and adds its prefix only on a match. A
    // source that peeks but fails to parse, or the reverse, therefore gives a string that differs
    // from the table. On success the cursor must also have moved from the start.
    for (const Case& c : cases) {
        TokenStream input = lex(c.source);
        Cursor cursor = Cursor::over_input(input);
        std::string out = linked_spawn::peek(cursor) ? "peek | " : "";
        Result<linked_spawn> kw = linked_spawn::parse(cursor);
        out += kw ? "linked_spawn @ " + kw->span.debug_string() : describe(kw.error());
        EXPECT_EQ(out, c.expected) << c.source;
        // A failed parse consumes nothing.
        EXPECT_EQ(cursor == Cursor::over_input(input), !kw) << c.source;
    }
    // Inside a group the end points at its closing delimiter.
    TokenStream input = lex("( )");
    // The group opens in column 1 and closes in column 3, so the error for its empty content is
    // expected at 1:3 and not at the call site.
    Cursor inner = Cursor::over_group(input[0].group());
    EXPECT_EQ(describe(linked_spawn::parse(inner).error()),
              "unexpected end of input, expected `linked_spawn` @ 1:3");
}

TEST(CustomKeyword, DisplaysForTheLookahead) {
    using relationship = CustomKeyword<"relationship">;
    EXPECT_EQ(linked_spawn::text(), "linked_spawn");
    EXPECT_EQ(linked_spawn::display(), "`linked_spawn`");
    TokenStream input = lex("x");
    Cursor cursor = Cursor::over_input(input);
    Lookahead look(cursor);
    // Both alternatives must be tried before error() is called: the message is built from the
    // display texts of the failed peeks, in the order they were made, and points at the `x` that
    // matched neither.
    EXPECT_FALSE(look.peek(linked_spawn::peek(cursor), linked_spawn::display()));
    EXPECT_FALSE(look.peek(relationship::peek(cursor), relationship::display()));
    EXPECT_EQ(describe(look.error()), "expected `linked_spawn` or `relationship` @ 1:1");
}

}  // namespace
}  // namespace syntax
