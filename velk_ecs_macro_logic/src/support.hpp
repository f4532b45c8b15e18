#pragma once

// Small helpers the generators of this library share.

#include <string_view>

#include "tokens/token.hpp"

namespace velk_ecs_macro_logic::detail {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// An identifier the generated code names, at the call site.
inline tokens::Ident call_site_ident(std::string_view text) {
    return tokens::Ident(tokens::Text(text), tokens::Span::call_site());
}

// Two token streams alike in every token and delimiter, spans aside.
bool same_tokens(const tokens::TokenStream& a, const tokens::TokenStream& b);

}  // namespace velk_ecs_macro_logic::detail
