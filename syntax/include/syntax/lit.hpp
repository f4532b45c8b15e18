#pragma once

#include "syntax/cursor.hpp"

namespace syntax {

// A literal as the Rust parser reads it: a literal token, `true` or
// `false`, or a `-` followed by an integer or float literal, read together as
// one negative literal (its token is a Literal whose text starts with `-`,
// spanned at the `-`).
struct Lit {
    TokenTree token;

    // The next tokens form a literal.
    static bool peek(const Cursor& input);
    // Error: "expected literal" (a cursor error).
    static Result<Lit> parse(Cursor& input);

    bool is_bool() const { return token.is_ident(); }
    Span span() const { return token.span(); }
    void to_tokens(TokenStream& out) const { out.push(token); }
};

// A string literal (normal or raw, no byte or C string). Error: "expected
// string literal".
struct LitStr {
    Literal token;
    std::string value;  // escapes processed

    static bool peek(const Cursor& input);
    static Result<LitStr> parse(Cursor& input);
    Span span() const { return token.span; }
    void to_tokens(TokenStream& out) const { out.push(token); }
};

}  // namespace syntax
