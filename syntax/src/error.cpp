#include "syntax/error.hpp"

#include <cstdio>

namespace syntax {

namespace {

// The message as the text of a Rust string literal, quotes included.
std::string rust_string_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    // Printable ASCII and UTF-8 bytes pass through unchanged.
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace

Error::Error(Span span, std::string message) : Error(span, span, std::move(message)) {}

Error::Error(Span start, Span end, std::string message) {
    messages_.push_back(ErrorMessage{start, end, std::move(message)});
}

Error Error::spanned(const TokenStream& tokens, std::string message) {
    if (tokens.empty()) {
        return Error(Span::call_site(), std::move(message));
    }
    return Error(tokens[0].start_span(),
                 tokens.back().is_group() ? tokens.back().group().close : tokens.back().span(),
                 std::move(message));
}

void Error::combine(Error other) {
    messages_.reserve(messages_.size() + other.messages_.size());
    for (ErrorMessage& m : other.messages_) {
        messages_.push_back(std::move(m));
    }
}

void Error::to_tokens(TokenStream& out) const {
    for (const ErrorMessage& m : messages_) {
        out.push(tokens::Punct{':', tokens::Spacing::Joint, m.start});
        out.push(tokens::Punct{':', tokens::Spacing::Alone, m.start});
        out.push(tokens::Ident("core", m.start));
        out.push(tokens::Punct{':', tokens::Spacing::Joint, m.start});
        out.push(tokens::Punct{':', tokens::Spacing::Alone, m.start});
        out.push(tokens::Ident("compile_error", m.start));
        out.push(tokens::Punct{'!', tokens::Spacing::Alone, m.start});
        TokenStream body;
        body.push(tokens::Literal(rust_string_literal(m.message), m.end));
        out.push(tokens::Group(tokens::Delimiter::Brace, std::move(body), m.end));
    }
}

TokenStream Error::to_compile_error() const {
    TokenStream out;
    to_tokens(out);
    return out;
}

}  // namespace syntax
