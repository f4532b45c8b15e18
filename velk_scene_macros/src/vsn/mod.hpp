#pragma once

// The shared driver of `vsn!` and `vsn_list!`: parse the whole input as the
// root, resolve the crate paths through the manifest cache, build the
// generation context and render the root.

#include "tokens/span.hpp"
#include "tokens/token.hpp"

namespace vsn {

tokens::TokenStream vsn(const tokens::TokenStream& input, const tokens::CallSiteInfo& call_site);
tokens::TokenStream vsn_list(const tokens::TokenStream& input,
                             const tokens::CallSiteInfo& call_site);

}  // namespace vsn
