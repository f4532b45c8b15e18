#pragma once

// Small helpers shared by the token tests.

#include <string>
#include <string_view>

#include "tokens/display.hpp"
#include "tokens/lexer.hpp"

namespace tokens::test {

// The spaced text of `source`, or "message @ line:column" when it does not lex.
inline std::string lexed(std::string_view source) {
    auto result = lex(source);
    if (!result) {
        return result.error().message + " @ " + std::to_string(result.error().line) + ":" +
               std::to_string(result.error().column);
    }
    return to_spaced_string(*result);
}

// Lexes text that must lex.
inline TokenStream must_lex(std::string_view source, bool call_site = false) {
    auto result = lex(source, call_site);
    if (!result) {
        ADD_FAILURE() << "does not lex: " << source << ": " << result.error().message;
        return {};
    }
    return std::move(*result);
}

}  // namespace tokens::test
