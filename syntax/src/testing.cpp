/*
 * Test helpers: source text becomes tokens, and an error becomes one `message @ position` line to
 * compare with an expected string.
 */
#include "syntax/testing.hpp"

#include <stdexcept>

namespace syntax::testing {

TokenStream lex(std::string_view source) {
    auto lexed = tokens::lex(source);
    // Throws, so a typo in test source ends the test.
    if (!lexed) {
        throw std::runtime_error("test source does not lex: " + lexed.error().message + " @ " +
                                 std::to_string(lexed.error().line) + ":" +
                                 std::to_string(lexed.error().column));
    }
    return std::move(*lexed);
}

std::string describe(const Error& error) {
    return error.message() + " @ " + error.span().debug_string();
}

}  // namespace syntax::testing
