#include "syntax/ident.hpp"

#include <algorithm>
#include <array>

namespace syntax {

namespace {

// Sorted, for binary search.
constexpr std::array<std::string_view, 53> kKeywords = {
    "Self",   "_",        "abstract", "as",      "async",    "await", "become", "box",    "break",
    "const",  "continue", "crate",    "do",      "dyn",      "else",  "enum",   "extern", "false",
    "final",  "fn",       "for",      "if",      "impl",     "in",    "let",    "loop",   "macro",
    "match",  "mod",      "move",     "mut",     "override", "priv",  "pub",    "ref",    "return",
    "self",   "static",   "struct",   "super",   "trait",    "true",  "try",    "type",   "typeof",
    "unsafe", "unsized",  "use",      "virtual", "where",    "while", "yield",  "\x7f"};

}  // namespace

bool is_keyword(std::string_view text) {
    // The last entry is a sentinel that sorts after every identifier.
    auto end = kKeywords.end() - 1;
    auto it = std::lower_bound(kKeywords.begin(), end, text);
    return it != end && *it == text;
}

Result<Ident> parse_ident(Cursor& input) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr || !t->is_ident()) {
        return std::unexpected(input.error("expected identifier"));
    }
    const Ident& ident = t->ident();
    if (!ident.raw && is_keyword(ident.text)) {
        return std::unexpected(
            input.error("expected identifier, found keyword `" + ident.text + "`"));
    }
    return input.next().ident();
}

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
