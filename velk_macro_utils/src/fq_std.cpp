/*
 * Appends a fixed absolute path of three words to the caller's stream; the public methods differ
 * only in the words they hand to one shared helper.
 */
#include "velk_macro_utils/fq_std.hpp"

#include <string_view>

namespace velk_macro_utils {
namespace {

// `::a::b::c`, every token at the call site.
void push_absolute(tokens::TokenStream& out, std::string_view a, std::string_view b,
                   std::string_view c) {
    for (std::string_view ident : {a, b, c}) {
        // The separator goes before each word, the first included, which gives the leading `::`
        // that makes the path absolute.
        out.push_colon2();
        out.push(tokens::Ident(tokens::Text(ident), tokens::Span::call_site()));
    }
}

}  // namespace

void FQDefault::to_tokens(tokens::TokenStream& out) const {
    push_absolute(out, "core", "default", "Default");
}

void FQOption::to_tokens(tokens::TokenStream& out) const {
    push_absolute(out, "core", "option", "Option");
}

void FQSend::to_tokens(tokens::TokenStream& out) const {
    push_absolute(out, "core", "marker", "Send");
}

void FQSync::to_tokens(tokens::TokenStream& out) const {
    push_absolute(out, "core", "marker", "Sync");
}

}  // namespace velk_macro_utils
