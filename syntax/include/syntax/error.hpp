#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/token.hpp"

namespace syntax {

using tokens::Span;
using tokens::TokenStream;

// One spanned message: it covers the source from `start` to `end`.
struct ErrorMessage {
    Span start;
    Span end;
    std::string message;
};

// A compile error in the user's input: one or more messages. Parse and
// generation failures are values of this type, never exceptions.
class Error {
  public:
    Error(Span span, std::string message);
    Error(Span start, Span end, std::string message);
    // An error spanning the tokens of `tokens` (first to last); at the call
    // site when `tokens` is empty.
    static Error spanned(const TokenStream& tokens, std::string message);

    // Appends the messages of `other` after this error's.
    void combine(Error other);

    const std::vector<ErrorMessage>& messages() const { return messages_; }
    // The first message, and where it starts.
    const std::string& message() const { return messages_.front().message; }
    Span span() const { return messages_.front().start; }

    // `::core::compile_error! { "message" }` per message: the path and `!` at
    // the start span, the braces and the literal at the end span, so that
    // rustc underlines the whole range.
    void to_tokens(TokenStream& out) const;
    TokenStream to_compile_error() const;

  private:
    std::vector<ErrorMessage> messages_;
};

template <class T>
using Result = std::expected<T, Error>;

}  // namespace syntax

// Propagates an error: `Path p = TRY(Path::parse(input));`. The operand is a
// Result<T>; on failure the enclosing function returns its error.
#define TRY(...)                                                    \
    ({                                                              \
        auto&& try_result_ = (__VA_ARGS__);                         \
        if (!try_result_) {                                         \
            return std::unexpected(std::move(try_result_).error()); \
        }                                                           \
        std::move(*try_result_);                                    \
    })

// The same for a Result<void> operand.
#define TRY_VOID(...)                                               \
    do {                                                            \
        auto&& try_result_ = (__VA_ARGS__);                         \
        if (!try_result_) {                                         \
            return std::unexpected(std::move(try_result_).error()); \
        }                                                           \
    } while (0)
