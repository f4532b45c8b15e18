/*
 * Recognises and reads a lifetime, which arrives as two token trees, a `'` marked Joint and the
 * identifier after it; parse takes both or, on failure, neither.
 */
#include "syntax/lifetime.hpp"

namespace syntax {

bool Lifetime::peek(const Cursor& input, std::size_t n) {
    const TokenTree* t = input.peek_tree(n);
    return t != nullptr && t->is_punct('\'') && t->punct().spacing == Spacing::Joint &&
           input.peek_ident(n + 1);
}

Result<Lifetime> Lifetime::parse(Cursor& input) {
    if (!peek(input)) {
        return std::unexpected(input.error("expected lifetime"));
    }
    Lifetime out;
    out.apostrophe = input.next().punct();
    out.ident = input.next().ident();
    return out;
}

}  // namespace syntax
