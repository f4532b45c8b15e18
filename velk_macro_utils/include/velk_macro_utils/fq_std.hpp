#pragma once

#include "tokens/token.hpp"

namespace velk_macro_utils {

// Absolute paths of standard items for generated code, so that it does not
// depend on what the user's scope imports. Each interpolates into a quote
// template; all tokens carry the call site's span.

// `::core::default::Default`
struct FQDefault {
    void to_tokens(tokens::TokenStream& out) const;
};

// `::core::option::Option`
struct FQOption {
    void to_tokens(tokens::TokenStream& out) const;
};

// `::core::marker::Send`
struct FQSend {
    void to_tokens(tokens::TokenStream& out) const;
};

// `::core::marker::Sync`
struct FQSync {
    void to_tokens(tokens::TokenStream& out) const;
};

}  // namespace velk_macro_utils
