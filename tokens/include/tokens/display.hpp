#pragma once

#include <string>

#include "tokens/token.hpp"

namespace tokens {

// Renders tokens as a person writes Rust: `a::b::Foo<u32>`, `f(x, y)`,
// `Foo { a: 1 }`, `&mut x`, `'a`, `x..=y`. Used in messages and docs.
std::string to_string(const TokenStream& stream);
std::string to_string(const TokenTree& tree);

// One space between every two token trees, punctuation joined only where
// it is Joint; stable and unambiguous, for tests that compare token text
// exactly (spans are not shown).
std::string to_spaced_string(const TokenStream& stream);

}  // namespace tokens
