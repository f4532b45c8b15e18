#pragma once

// Token builders that the generators of both the scene notation and the
// component derive need.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "syntax/path.hpp"
#include "tokens/token.hpp"

namespace velk_macro_utils {

// `CRATE::S0::S1...`: a crate path (the scene or ECS path) and segments.
inline void crate_path(tokens::TokenStream& out, const tokens::TokenStream& crate,
                       std::initializer_list<std::string_view> segments) {
    // A crate path is a handful of leaves, so it is copied tree by tree
    // rather than through the general copy, which is built for deep trees.
    for (const tokens::TokenTree& tree : crate) {
        out.push(tree);
    }
    for (std::string_view segment : segments) {
        out.push_colon2();
        out.push(tokens::Ident(tokens::Text(segment), tokens::Span::call_site()));
    }
}

// `<T as CRATE::S0::S1...>`, the start of a qualified path: the `<` and `>`
// are joint, as the `::` that follows the `>` needs.
inline void qualified_self(tokens::TokenStream& out, const syntax::Path& type,
                           const tokens::TokenStream& crate,
                           std::initializer_list<std::string_view> trait) {
    out.push(tokens::Punct{'<', tokens::Spacing::Joint, tokens::Span::call_site()});
    type.to_tokens(out);
    out.push(tokens::Ident(tokens::Text("as"), tokens::Span::call_site()));
    crate_path(out, crate, trait);
    out.push(tokens::Punct{'>', tokens::Spacing::Joint, tokens::Span::call_site()});
}

// `0usize`, `1usize`, ...
inline tokens::Literal usize_literal(std::size_t n) {
    constexpr std::string_view kSuffix = "usize";
    char text[32];  // room for every digit of a size_t and the suffix
    char* end = std::to_chars(text, text + sizeof text - kSuffix.size(), n).ptr;
    end = std::copy(kSuffix.begin(), kSuffix.end(), end);
    return tokens::Literal(tokens::Text(std::string_view(text, end - text)),
                           tokens::Span::call_site());
}

}  // namespace velk_macro_utils
