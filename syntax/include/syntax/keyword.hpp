#pragma once

// Keyword tokens of a macro's own small languages: `kw::linked_spawn` and
// the like, each matching one identifier with exactly its text.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "syntax/cursor.hpp"

namespace syntax {

// A string usable as a template argument: `CustomKeyword<"linked_spawn">`.
template <std::size_t N>
struct FixedString {
    char chars[N]{};
    constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

// One identifier with the text `Text` (not raw), keeping its span.
template <FixedString Text>
struct CustomKeyword {
    Span span;

    static constexpr std::string_view text() { return Text.view(); }

    // The next token is the identifier `Text`.
    static bool peek(const Cursor& input) { return input.peek_keyword(text()); }
    // The keyword, or "expected `Text`" as a cursor error (prefixed at the
    // end of input).
    static Result<CustomKeyword> parse(Cursor& input) {
        if (!peek(input)) {
            return std::unexpected(input.error("expected " + display()));
        }
        return CustomKeyword{input.next().ident().span};
    }
    // "`Text`", as a lookahead lists what it expected.
    static std::string display() { return "`" + std::string(text()) + "`"; }
};

}  // namespace syntax
