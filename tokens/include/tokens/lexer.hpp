#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tokens/token.hpp"

namespace tokens {

struct LexError {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::string message;
};

// Lexes Rust source text into token trees the way rustc does: punctuation
// with joint/alone spacing, every literal form, lifetimes (`'a` is a joint
// `'` followed by the identifier `a`), comments skipped, doc comments as
// `#[doc = "..."]` (`#![doc = ...]` for inner ones). Every token carries a
// lexed span with its 1-based line and column; a group's close span is the
// closing delimiter's.
//
// With `call_site_spans` set, every span is the call site instead; templates
// and texts the macros lex for output use that.
std::expected<TokenStream, LexError> lex(std::string_view source, bool call_site_spans = false);

}  // namespace tokens
