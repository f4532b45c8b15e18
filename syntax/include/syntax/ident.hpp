#pragma once

#include <string_view>

#include "syntax/cursor.hpp"

namespace syntax {

// Strict and reserved keywords of Rust 2021, and `_`; an identifier rule
// refuses them unless written raw.
bool is_keyword(std::string_view text);

// The next token is an identifier that parse_ident accepts: not a keyword,
// unless written raw.
inline bool peek_non_keyword_ident(const Cursor& input) {
    const TokenTree* t = input.peek_tree();
    return t != nullptr && t->is_ident() && (t->ident().raw || !is_keyword(t->ident().text));
}

// An identifier that is not a keyword. Errors: "expected identifier, found
// keyword `K`", "expected identifier" (cursor errors).
Result<Ident> parse_ident(Cursor& input);
// Any identifier, keywords included.
Result<Ident> parse_any_ident(Cursor& input);
// The keyword `kw`: "expected `kw`" (a cursor error) otherwise.
Result<Ident> parse_keyword(Cursor& input, std::string_view kw);

}  // namespace syntax
