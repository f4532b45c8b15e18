#pragma once

#include <string>

#include "tokens/token.hpp"

namespace tokens {

// Renders tokens as a person writes Rust: `a::b::Foo<u32>`, `f(x, y)`,
// `Foo { a: 1 }`, `&mut x`, `'a`, `x..=y`, `vec![1, 2]`, `#[doc = "x"]`,
// `-1`. Used in messages and docs. A space follows `,` `;` `:` and stands
// around binary operators and `=`; none around `::` and `.`, inside `()`,
// `[]` and generic `<>`, before a call's or index's group, or around the
// `!` of a macro call; braces are written `{ a }` (`{}` when empty). A `<`
// reads as generic arguments after an identifier or `::` when a matching
// `>` follows before the next `;`, `&&`, `||` or brace group. Invisible
// groups show their content only.
std::string to_string(const TokenStream& stream);
std::string to_string(const TokenTree& tree);

// The exact, stable form for tests that compare token text (spans are not
// shown):
// - token trees are separated by one space, except that nothing follows a
//   Joint punct (`::`, `'a`, `..=`, `+=` stay glued; `: :` is two Alone);
// - identifiers show `r#` when raw, literals their text as written;
// - a group is its open delimiter, a space, its content, a space and its
//   close delimiter: `( x , y )`; an empty group is `()`, `[]` or `{}`;
// - an invisible group shows only its content; an empty one shows nothing.
// Example: `a::b(x, y)` is `a :: b ( x , y )`; `#[doc = "x"]` is
// `# [ doc = "x" ]`; `&'a T` is `& 'a T`.
std::string to_spaced_string(const TokenStream& stream);

}  // namespace tokens
