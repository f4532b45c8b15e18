#pragma once

// Table helpers of the parser tests: source text in, the dump of the tree
// (or "message @ LINE:COLUMN") out.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dump.hpp"
#include "syntax/testing.hpp"
#include "vsn/parse.hpp"

namespace vsn::testing {

struct Case {
    std::string_view input;
    std::string_view expected;
};

// The whole input of `vsn!` / `vsn_list!`, left-over tokens included.
template <class Root>
std::string parse_root(std::string_view source) {
    TokenStream stream = syntax::testing::lex(source);
    Result<Root> root = parse_whole<Root>(stream);
    return root ? dump(*root) : syntax::testing::describe(root.error());
}

inline std::string parse_vsn(std::string_view source) {
    return parse_root<VsnRoot>(source);
}
inline std::string parse_list(std::string_view source) {
    return parse_root<VsnListRoot>(source);
}

// One rule over the whole source; tokens it leaves are shown as " | rest: ..".
template <class T, class Rule>
std::string run_rule(std::string_view source, Rule rule) {
    return syntax::testing::run<T>(
        source, [&](Cursor& input) { return rule(input); },
        [](const T& node) { return dump(node); });
}

// Runs every case through `run` and compares, naming the input on failure.
template <class Run>
void check_cases(const std::vector<Case>& cases, Run run) {
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.input), c.expected) << "input: " << c.input;
    }
}

}  // namespace vsn::testing
