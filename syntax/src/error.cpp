/*
 * Holds a list of messages with start and end spans and turns it into tokens that make the Rust
 * compiler report them, one `::core::compile_error!{"..."}` call per message.
 */
#include "syntax/error.hpp"

#include "tokens/escape.hpp"

namespace syntax {

Error::Error(Span span, std::string message) : Error(span, span, std::move(message)) {}

Error::Error(Span start, Span end, std::string message) {
    messages_.push_back(ErrorMessage{start, end, std::move(message)});
}

Error Error::spanned(const TokenStream& tokens, std::string message) {
    // An empty stream has no first or last token to take spans from, so the error falls back to
    // the call site.
    if (tokens.empty()) {
        return Error(Span::call_site(), std::move(message));
    }
    // When the last token is a group, the range ends at its closing delimiter.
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
        // The start span goes on the path and `!`, the end span on the braces and text, so
        // together they mark the range.
        out.push(tokens::Punct{':', tokens::Spacing::Joint, m.start});
        out.push(tokens::Punct{':', tokens::Spacing::Alone, m.start});
        out.push(tokens::Ident("core", m.start));
        out.push(tokens::Punct{':', tokens::Spacing::Joint, m.start});
        out.push(tokens::Punct{':', tokens::Spacing::Alone, m.start});
        out.push(tokens::Ident("compile_error", m.start));
        out.push(tokens::Punct{'!', tokens::Spacing::Alone, m.start});
        TokenStream body;
        body.push(tokens::Literal(tokens::string_literal_text(m.message), m.end));
        out.push(tokens::Group(tokens::Delimiter::Brace, std::move(body), m.end));
    }
}

TokenStream Error::to_compile_error() const {
    TokenStream out;
    to_tokens(out);
    return out;
}

}  // namespace syntax
