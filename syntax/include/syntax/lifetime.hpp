#pragma once

#include <string>

#include "syntax/cursor.hpp"

namespace syntax {

// A lifetime `'a`: a `'` joint to an identifier (keywords allowed, so that
// `'static` and `'_` read as lifetimes).
struct Lifetime {
    Punct apostrophe;
    Ident ident;

    static bool peek(const Cursor& input, std::size_t n = 0);
    // Error: "expected lifetime" (a cursor error).
    static Result<Lifetime> parse(Cursor& input);

    // `'a`
    std::string name() const { return "'" + ident.text; }
    Span span() const { return apostrophe.span; }
    void to_tokens(TokenStream& out) const {
        out.push(apostrophe);
        out.push(ident);
    }
};

}  // namespace syntax
