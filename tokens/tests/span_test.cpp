#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tokens/span.hpp"

namespace tokens {
namespace {

// The kind shares a word with the column: neither may leak into the other.
TEST(Span, KindAndPositionStayApart) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    const Span lexed = Span::lexed(kMax, Span::kMaxColumn);
    EXPECT_EQ(lexed.kind(), Span::Kind::Lexed);
    EXPECT_EQ(lexed.line(), kMax);
    EXPECT_EQ(lexed.column(), Span::kMaxColumn);
    EXPECT_EQ(lexed.bridge_index(), 0u);
    // A column past the limit reads as the limit, the kind unharmed.
    EXPECT_EQ(Span::lexed(1, kMax), Span::lexed(1, Span::kMaxColumn));
    EXPECT_EQ(Span::lexed(1, kMax).kind(), Span::Kind::Lexed);

    const Span bridge = Span::bridge(kMax);
    EXPECT_EQ(bridge.kind(), Span::Kind::Bridge);
    EXPECT_EQ(bridge.bridge_index(), kMax);
    EXPECT_EQ(bridge.line(), 0u);
    EXPECT_NE(bridge, Span::lexed(kMax, 0));
    EXPECT_NE(Span::bridge(0), Span::call_site());
    EXPECT_TRUE(Span().is_call_site());
    EXPECT_EQ(Span::lexed(3, 7).debug_string(), "3:7");
}

}  // namespace
}  // namespace tokens
