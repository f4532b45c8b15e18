#pragma once

#include <optional>

#include "syntax/cursor.hpp"
#include "syntax/path.hpp"

namespace syntax {

// An expression as written. The parser reads the whole expression grammar,
// with Rust's operator precedence, to know where an expression ends and what
// kind it is at the top; the node keeps the tokens unchanged so that they go
// back out with their spans.
struct Expr {
    enum class Kind {
        Path,        // `a::b`, `<T as Trait>::f` (qself set)
        Call,        // `f(x)`
        MethodCall,  // `x.f(y)`, `x.f::<T>()`
        Field,       // `x.a`, `x.0`
        Index,       // `x[i]`
        Try,         // `x?`
        Await,       // `x.await`
        Closure,     // `|x| x + 1`, `move || {}`, `async |x| {}`
        Block,       // `{ ... }`, `'a: { ... }`
        Paren,       // `(x)`
        Tuple,       // `()`, `(x,)`, `(x, y)`
        Array,       // `[a, b]`, `[x; N]`
        Lit,         // `1`, `"s"`, `true`
        Unary,       // `-x`, `!x`, `*x`
        Reference,   // `&x`, `&mut x`
        Binary,      // `a + b`, `a && b`, `a < b`
        Assign,      // `a = b`, `a += b`
        Range,       // `a..b`, `..=b`, `..`
        Cast,        // `x as u8`
        Struct,      // `Foo { a: 1 }`
        Macro,       // `m!(...)`
        If,
        Match,
        Loop,
        While,
        ForLoop,
        Unsafe,  // `unsafe { ... }`
        Const,   // `const { ... }`
        Async,   // `async { ... }`, `async move { ... }`
        Return,
        Break,
        Continue,
        Let,    // `let pat = x` in an `if` or `while` condition
        Infer,  // `_`, as in `_ = f()`
    };

    Kind kind = Kind::Path;
    TokenStream tokens;
    // The path of a Path (without qself), Struct or Macro expression.
    std::optional<Path> path;
    bool qself = false;

    // An expression; it ends before the first token that cannot continue it
    // (`,`, `;`, `=>`, a closing delimiter...). Error: "expected expression"
    // (a cursor error), and those of the nested rules.
    static Result<Expr> parse(Cursor& input);
    // An expression in the position of an `if`, `while` or `match` condition:
    // a `{` after a path is the block that follows, not a struct literal.
    static Result<Expr> parse_without_struct(Cursor& input);

    Span span() const { return tokens.empty() ? Span::call_site() : tokens[0].start_span(); }
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

}  // namespace syntax
