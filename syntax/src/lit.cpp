/*
 * Recognises and reads literals, counting `true`, `false` and a minus before a number among them.
 * Each parse first calls its peek, so the unchecked reads that follow meet the expected tokens and
 * a failure consumes nothing.
 */
#include "syntax/lit.hpp"

namespace syntax {

namespace {

bool is_number(const TokenTree* t) {
    if (t == nullptr || !t->is_literal()) {
        return false;
    }
    const Literal& lit = t->literal();
    // A literal the bridge already made negative takes no second sign.
    if (!lit.text.empty() && lit.text[0] == '-') {
        return false;
    }
    tokens::LiteralKind kind = lit.kind();
    return kind == tokens::LiteralKind::Integer || kind == tokens::LiteralKind::Float;
}

}  // namespace

bool Lit::peek(const Cursor& input) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr) {
        return false;
    }
    if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) {
        return true;
    }
    // The minus counts only before a number, so `-x` and `-"a"` are not literals.
    return t->is_punct('-') && is_number(input.peek_tree(1));
}

Result<Lit> Lit::parse(Cursor& input) {
    if (!peek(input)) {
        return std::unexpected(input.error("expected literal"));
    }
    const TokenTree& first = input.next();
    if (first.is_punct('-')) {
        const Literal& number = input.next().literal();
        // Two trees become one: `-` and `5` are joined into the literal `-5`, which carries the
        // span of the minus.
        return Lit{TokenTree(Literal("-" + number.text, first.punct().span))};
    }
    return Lit{first};
}

bool LitStr::peek(const Cursor& input) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr || !t->is_literal()) {
        return false;
    }
    tokens::LiteralKind kind = t->literal().kind();
    return kind == tokens::LiteralKind::Str || kind == tokens::LiteralKind::RawStr;
}

Result<LitStr> LitStr::parse(Cursor& input) {
    if (!peek(input)) {
        return std::unexpected(input.error("expected string literal"));
    }
    // The token is kept as written beside the value, so quotes and escapes are still available.
    LitStr out;
    out.token = input.next().literal();
    out.token.string_value(out.value);
    return out;
}

}  // namespace syntax
