#include "tokens/tree_list.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_util.hpp"
#include "tokens/display.hpp"
#include "tokens/token.hpp"

namespace tokens {
namespace {

// Names long enough to live on the heap, so that a relocation that copied a
// pointer twice, or freed one, shows under the sanitizers.
std::string long_name(int i) {
    return "a_name_that_is_too_long_to_be_inline_" + std::to_string(i);
}

TEST(TreeList, GrowingInsertingAndAppendingKeepEveryTree) {
    TokenStream s;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        s.push(Ident(long_name(i), Span()));
        expected += (i ? " " : "") + long_name(i);
    }
    EXPECT_EQ(to_spaced_string(s), expected);

    // Insertion in the middle, by copy and by move, shifts the tail.
    TokenStream middle = test::must_lex("x (y [z]) \"a string literal longer than inline\"");
    TokenStream::Trees& trees = s.trees();
    trees.insert(trees.begin() + 1, middle.begin(), middle.end());
    TokenStream moved = middle;
    trees.insert(trees.begin(), std::make_move_iterator(moved.begin()),
                 std::make_move_iterator(moved.end()));
    const std::string m = "x ( y [ z ] ) \"a string literal longer than inline\"";
    EXPECT_EQ(to_spaced_string(s).substr(0, 2 * m.size() + long_name(0).size() + 2),
              m + " " + long_name(0) + " " + m);
    EXPECT_EQ(s.size(), 106u);

    // Appending by relocation, to an empty stream (which takes the buffer)
    // and to a full one (which grows).
    TokenStream empty;
    empty.append(test::must_lex("p q"));
    EXPECT_EQ(to_spaced_string(empty), "p q");
    TokenStream tail = test::must_lex("{ w }");
    s.append(std::move(tail));
    EXPECT_TRUE(tail.empty());
    EXPECT_EQ(s.size(), 107u);
    EXPECT_EQ(to_spaced_string(s).substr(to_spaced_string(s).size() - 5), "{ w }");

    // A copy is independent of its source.
    TokenStream copy = s;
    s.clear();
    EXPECT_EQ(copy.size(), 107u);
    EXPECT_TRUE(s.empty());
}

TEST(TreeList, PushingAnElementOfTheListOntoItselfWhileItGrows) {
    TokenStream::Trees list;
    list.push_back(TokenTree(Ident(long_name(0), Span())));
    for (int i = 0; i < 40; ++i) {
        list.push_back(list[0]);  // the buffer moves at every power of two
    }
    ASSERT_EQ(list.size(), 41u);
    for (const TokenTree& tree : list) {
        EXPECT_EQ(tree.ident().text, long_name(0));
    }
}

// A value whose copy can throw, and which counts the live ones, to check that
// a failed insertion leaves the list as it was and leaks nothing.
struct Fragile {
    static inline int live = 0;
    static inline int copies_until_throw = -1;
    int value;
    explicit Fragile(int v) : value(v) { ++live; }
    Fragile(const Fragile& other) : value(other.value) {
        if (copies_until_throw == 0) {
            throw std::runtime_error("copy failed");
        }
        --copies_until_throw;
        ++live;
    }
    ~Fragile() { --live; }
};

TEST(TreeList, FailedInsertLeavesTheListWhole) {
    {
        TreeList<Fragile> list;
        for (int i = 0; i < 5; ++i) {
            list.emplace_back(i);
        }
        std::vector<Fragile> source;
        source.reserve(3);
        for (int i = 10; i < 13; ++i) {
            source.emplace_back(i);
        }
        Fragile::copies_until_throw = 2;
        EXPECT_THROW(list.insert(list.begin() + 2, source.begin(), source.end()),
                     std::runtime_error);
        Fragile::copies_until_throw = -1;
        ASSERT_EQ(list.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list[i].value, i);
        }
        EXPECT_EQ(Fragile::live, 8);
    }
    EXPECT_EQ(Fragile::live, 0);
}

// Buffers are cached per thread, but any thread may free them: a stream made
// on one thread and dropped after that thread ended, and streams dropped on
// a thread other than their maker's, stay sound.
TEST(TreeList, StreamsOutliveTheThreadThatMadeThem) {
    std::vector<TokenStream> made;
    std::thread maker([&made] {
        for (int i = 0; i < 50; ++i) {
            TokenStream s;
            for (int j = 0; j <= i; ++j) {
                s.push(Ident(long_name(j), Span()));
            }
            made.push_back(std::move(s));
            TokenStream dropped_here = made.back();  // fills this thread's cache
        }
    });
    maker.join();
    ASSERT_EQ(made.size(), 50u);
    EXPECT_EQ(made[49].size(), 50u);
    EXPECT_EQ(to_spaced_string(made[1]), long_name(0) + " " + long_name(1));
    std::thread dropper([&made] { made.clear(); });
    dropper.join();
    EXPECT_TRUE(made.empty());
}

}  // namespace
}  // namespace tokens
