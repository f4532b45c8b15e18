/*
 * Compares two token streams structurally. Groups are not descended into at once: their inner
 * streams are queued as pairs, and the first difference found ends the comparison.
 */
#include "support.hpp"

#include <utility>
#include <vector>

namespace velk_ecs_macro_logic::detail {

bool same_tokens(const tokens::TokenStream& a, const tokens::TokenStream& b) {
    // Level by level with a stack of pairs, so that deep nesting costs no
    // native stack.
    std::vector<std::pair<const tokens::TokenStream*, const tokens::TokenStream*>> work{{&a, &b}};
    while (!work.empty()) {
        // The pair is copied out, so popping it leaves `x` and `y` valid.
        auto [x, y] = work.back();
        work.pop_back();
        // Equal lengths make indexing both streams with one `i` valid below.
        if (x->size() != y->size()) {
            return false;
        }
        for (std::size_t i = 0; i < x->size(); ++i) {
            const tokens::TokenTree& s = (*x)[i];
            const tokens::TokenTree& t = (*y)[i];
            if (s.variant().index() != t.variant().index()) {
                return false;
            }
            if (s.is_ident()) {
                if (!(s.ident() == t.ident())) {
                    return false;
                }
            } else if (s.is_punct()) {
                // Spacing counts too: a joined and a lone punctuation mark with the same character
                // differ.
                if (s.punct().ch != t.punct().ch || s.punct().spacing != t.punct().spacing) {
                    return false;
                }
            } else if (s.is_literal()) {
                if (s.literal().text != t.literal().text) {
                    return false;
                }
            } else {
                if (s.group().delimiter != t.group().delimiter) {
                    return false;
                }
                // The pointers refer into the caller's streams, which are not modified here.
                work.emplace_back(&s.group().stream, &t.group().stream);
            }
        }
    }
    return true;
}

}  // namespace velk_ecs_macro_logic::detail
