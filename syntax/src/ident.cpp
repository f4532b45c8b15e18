/*
 * Tells keywords from identifiers and reads a single identifier or keyword from a cursor. The
 * three readers differ in strictness: parse_ident refuses keywords unless they are raw,
 * parse_any_ident takes them, and parse_keyword demands one given word. Each looks before it
 * consumes, so a failure leaves the cursor where it was.
 */
#include "syntax/ident.hpp"

namespace syntax {

// The keywords of the language, strict and reserved, told apart by their
// first character so that an identifier is compared with a few at most.
bool is_keyword(std::string_view text) {
    // front() on an empty view is undefined, so the empty text is answered first.
    if (text.empty()) {
        return false;
    }
    switch (text.front()) {
        case 'S':
            return text == "Self";
        // `_` is an identifier token but cannot name anything; counting it here makes parse_ident
        // refuse it, while `_x` still passes.
        case '_':
            return text == "_";
        case 'a':
            return text == "abstract" || text == "as" || text == "async" || text == "await";
        case 'b':
            return text == "become" || text == "box" || text == "break";
        case 'c':
            return text == "const" || text == "continue" || text == "crate";
        case 'd':
            return text == "do" || text == "dyn";
        case 'e':
            return text == "else" || text == "enum" || text == "extern";
        case 'f':
            return text == "false" || text == "final" || text == "fn" || text == "for";
        case 'i':
            return text == "if" || text == "impl" || text == "in";
        case 'l':
            return text == "let" || text == "loop";
        case 'm':
            return text == "macro" || text == "match" || text == "mod" || text == "move" ||
                   text == "mut";
        case 'o':
            return text == "override";
        case 'p':
            return text == "priv" || text == "pub";
        case 'r':
            return text == "ref" || text == "return";
        case 's':
            return text == "self" || text == "static" || text == "struct" || text == "super";
        case 't':
            return text == "trait" || text == "true" || text == "try" || text == "type" ||
                   text == "typeof";
        case 'u':
            return text == "unsafe" || text == "unsized" || text == "use";
        case 'v':
            return text == "virtual";
        case 'w':
            return text == "where" || text == "while";
        case 'y':
            return text == "yield";
        default:
            return false;
    }
}

Result<Ident> parse_ident(Cursor& input) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr || !t->is_ident()) {
        return std::unexpected(input.error("expected identifier"));
    }
    const Ident& ident = t->ident();
    // A raw identifier such as `r#type` may spell a keyword, so the flag is looked at before the
    // text.
    if (!ident.raw && is_keyword(ident.text)) {
        return std::unexpected(
            input.error("expected identifier, found keyword `" + ident.text + "`"));
    }
    return input.next().ident();
}

// Takes keywords as well, so `type` is accepted here where parse_ident fails.
Result<Ident> parse_any_ident(Cursor& input) {
    if (!input.peek_ident()) {
        return std::unexpected(input.error("expected identifier"));
    }
    return input.next().ident();
}

Result<Ident> parse_keyword(Cursor& input, std::string_view kw) {
    if (!input.peek_keyword(kw)) {
        return std::unexpected(input.error("expected `" + std::string(kw) + "`"));
    }
    return input.next().ident();
}

}  // namespace syntax
