#pragma once

// Helpers for table-driven tests of parsers: lex a snippet, run a rule over
// the whole of it, print the result or the error with its position.

#include <functional>
#include <string>
#include <string_view>

#include "syntax/cursor.hpp"
#include "tokens/display.hpp"
#include "tokens/lexer.hpp"

namespace syntax::testing {

// Lexes `source` (a test fault if it does not lex).
TokenStream lex(std::string_view source);

// "message @ LINE:COLUMN" for the first message of an error; the call site
// prints as "call_site".
std::string describe(const Error& error);

// Runs `rule` on a cursor over the whole of `source` (end errors point at
// the call site). On success it returns print(node) and, when tokens are
// left, appends " | rest: <tokens>". On failure, describe(error).
template <class T>
std::string run(std::string_view source, const std::function<Result<T>(Cursor&)>& rule,
                const std::function<std::string(const T&)>& print) {
    TokenStream stream = lex(source);
    Cursor cursor = Cursor::over_input(stream);
    Result<T> result = rule(cursor);
    if (!result) {
        return describe(result.error());
    }
    std::string out = print(*result);
    if (!cursor.at_end()) {
        TokenStream rest;
        while (!cursor.at_end()) {
            rest.push(cursor.next());
        }
        out += " | rest: " + tokens::to_spaced_string(rest);
    }
    return out;
}

}  // namespace syntax::testing
