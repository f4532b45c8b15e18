#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tokens/text.hpp"

namespace tokens {
namespace {

// Every inline length (short texts are copied in pieces of 4, 8 and 16
// bytes), the point where the text leaves the value for the heap, and beyond.
std::vector<std::string> samples() {
    std::vector<std::string> out;
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= Text::kInline + 2; ++n) {
        lengths.push_back(n);
    }
    lengths.push_back(100);
    for (std::size_t n : lengths) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += static_cast<char>('a' + i % 26);
        }
        out.push_back(s);
    }
    return out;
}

TEST(Text, KeepsItsBytesThroughCopyMoveAndAssignment) {
    for (const std::string& s : samples()) {
        SCOPED_TRACE(s.size());
        Text t(s);
        EXPECT_EQ(t.size(), s.size());
        EXPECT_EQ(t.view(), s);
        EXPECT_EQ(t.str(), s);

        Text copy(t);
        EXPECT_EQ(copy, t);
        Text moved(std::move(copy));
        EXPECT_EQ(moved.view(), s);
        EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty

        // Assignment across the boundary both ways, and from itself.
        for (const std::string& other : samples()) {
            Text target(other);
            target = t;
            EXPECT_EQ(target.view(), s);
            Text source(other);
            target = std::move(source);
            EXPECT_EQ(target.view(), other);
        }
        Text self(s);
        self = self;
        EXPECT_EQ(self.view(), s);
        if (!s.empty()) {
            // A view into the text itself.
            self = self.substr(1);
            EXPECT_EQ(self.view(), s.substr(1));
        }
    }
}

TEST(Text, ComparesAndJoinsLikeAString) {
    const std::string long_name = "get_or_insert_from_template_with_a_long_tail";
    Text a("match");
    Text b(long_name);
    EXPECT_EQ(a, "match");
    EXPECT_EQ("match", a);
    EXPECT_EQ(a, std::string("match"));
    EXPECT_NE(a, "matc");
    EXPECT_NE(a, b);
    EXPECT_LT(Text("a"), Text("b"));
    EXPECT_LT(Text("ab"), Text("abc"));
    EXPECT_EQ("r#" + a, "r#match");
    EXPECT_EQ(b + "!", long_name + "!");
    EXPECT_EQ(std::string("x") + b, "x" + long_name);
    EXPECT_TRUE(b.starts_with("get_"));
    EXPECT_TRUE(b.ends_with('l'));
    EXPECT_EQ(b.find("insert"), long_name.find("insert"));
}

}  // namespace
}  // namespace tokens
