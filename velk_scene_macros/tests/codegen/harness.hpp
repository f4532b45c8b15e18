#pragma once

// Helpers of the generator's tests: expand a macro call written as text
// with a context over fixed crate paths, print token streams in a readable
// layout, and compare long expansions against golden files.
//
// Golden files live in tests/codegen/golden/; run the tests with
// VELK_UPDATE_GOLDEN=1 to rewrite them from the current output.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/error.hpp"
#include "syntax/golden.hpp"
#include "tokens/token.hpp"
#include "vsn/codegen.hpp"

namespace vsn::testing {

// The crate paths every test renders with.
inline constexpr std::string_view kScene = "velk_scene";
inline constexpr std::string_view kEcs = "velk_ecs";

// The call site the tests use: "src/main.rs", line 3, column 5.
tokens::CallSiteInfo test_call_site(std::optional<std::string> source_text);

// Expands `call`, a whole macro call such as `vsn! { A }` or
// `vsn_list!(A, B)`, the way the driver does with fixed crate paths; the call
// text is the call site's source text unless `source_text` overrides it.
// What the expansion printed to standard error goes to `stderr_text`.
struct Expansion {
    tokens::TokenStream tokens;
    std::string stderr_text;
};
Expansion expand(std::string_view call,
                 std::optional<std::optional<std::string>> source_text = std::nullopt);

// Tokens one space apart, joint punctuation joined, a line break after `;`
// and inside braces; for golden files.
std::string pretty(const tokens::TokenStream& stream);
// Whitespace runs collapsed to one space: golden files compare this way.
std::string normalize(std::string_view text);

// A context over fixed paths, with the name table and hoisted values it
// borrows, for tests of single generator operations.
struct TestContext {
    syntax::Path scene;
    syntax::Path ecs;
    EntityRefs refs;
    HoistedExpressions hoisted;
    VsnCodegenCtx ctx;

    TestContext();
    // `tokens | lets: L; L | errors: message @ line:col; ...`, the last two
    // parts only when not empty.
    std::string describe(const tokens::TokenStream& out) const;
};

// The golden files of the scene generator's tests; `dir` is their folder,
// relative to the repository.
class GoldenFile : public syntax::testing::GoldenFile {
  public:
    explicit GoldenFile(std::string name,
                        std::string_view dir = "velk_scene_macros/tests/codegen/golden")
        : syntax::testing::GoldenFile(std::string(VELK_SOURCE_DIR) + "/" + std::string(dir) + "/" +
                                      name + ".golden") {}
};

}  // namespace vsn::testing
