#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tokens {

// A source position as a small value handle. The macros never look inside a
// span except in tests: they copy spans from input tokens to output tokens.
//
// - The call site: the span of the macro invocation; every token a template
//   writes carries it.
// - A bridge span: an index into the span table the Rust side keeps for one
//   expansion (index 0 there is the call site, so bridge indices start at 1).
// - A lexed span: made by the C++ lexer, carrying its own 1-based line and
//   column (tests and lexed strings). On the wire it becomes the call site.
class Span {
  public:
    enum class Kind : std::uint8_t { CallSite, Bridge, Lexed };

    constexpr Span() = default;  // the call site
    static constexpr Span call_site() { return Span{}; }
    static constexpr Span bridge(std::uint32_t index) { return Span{Kind::Bridge, index, 0}; }
    static constexpr Span lexed(std::uint32_t line, std::uint32_t column) {
        return Span{Kind::Lexed, line, column};
    }

    // A column beyond this reads as this; only tests look at lexed columns.
    static constexpr std::uint32_t kMaxColumn = (1u << 30) - 1;

    constexpr Kind kind() const { return static_cast<Kind>(b_ >> 30); }
    constexpr bool is_call_site() const { return kind() == Kind::CallSite; }
    constexpr std::uint32_t bridge_index() const { return kind() == Kind::Bridge ? a_ : 0; }
    constexpr std::uint32_t line() const { return kind() == Kind::Lexed ? a_ : 0; }
    constexpr std::uint32_t column() const { return kind() == Kind::Lexed ? b_ & kMaxColumn : 0; }

    friend constexpr bool operator==(Span, Span) = default;

    // "call_site", "bridge#N" or "LINE:COLUMN"; for tests and debugging.
    std::string debug_string() const;

  private:
    constexpr Span(Kind kind, std::uint32_t a, std::uint32_t b)
        : a_(a), b_(static_cast<std::uint32_t>(kind) << 30 | (b < kMaxColumn ? b : kMaxColumn)) {}

    // Eight bytes, since every token holds a span and a group three: the kind
    // sits in the top two bits of the second word, below it the column.
    std::uint32_t a_ = 0;
    std::uint32_t b_ = 0;
};

static_assert(sizeof(Span) == 8);

// What the compiler tells about the call site of one expansion, read once by
// the Rust side from `Span::call_site()`.
struct CallSiteInfo {
    std::string file;  // the compiler's name for the source file
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::optional<std::string> source_text;  // absent when the compiler has none
};

}  // namespace tokens
