#pragma once

// Helpers of the derive logic's tests: derive an item written as text with
// the ECS path `velk_ecs`, pick items out of the expansion, print it in a
// readable layout, and compare long expansions against golden files.
//
// Golden files live in tests/golden/; run the tests with VELK_UPDATE_GOLDEN=1
// to rewrite them from the current output.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/golden.hpp"
#include "syntax/item.hpp"
#include "tokens/token.hpp"
#include "velk_ecs_macro_logic/component.hpp"

namespace velk_ecs_macro_logic::testing {

using tokens::TokenStream;

// The ECS path every test renders with.
const TokenStream& ecs();

// Lexes and parses `item` as a derive input (a test fault if it does not).
syntax::DeriveInput parse_item(std::string_view item);
// The item's component attributes (a test fault if they do not parse).
DeriveComponent parse_attrs(const syntax::DeriveInput& item);

// One expansion of the component derive logic and the item afterwards.
struct Derived {
    syntax::DeriveInput item;
    Result<TokenStream> output;
};
// Parses `item` and its attributes, appends `extra` (statements written as
// text) to the extra registrations and generates with `default_storage`.
Derived derive(std::string_view item, std::vector<std::string_view> extra = {},
               StorageTy default_storage = StorageTy::Table);
// The expansion, or a test fault.
TokenStream expand(std::string_view item);

// "message @ LINE:COLUMN" per message, joined by "; ".
std::string describe_all(const Error& error);

// The body of the first top-level `impl ... TRAIT for ...` in `output`, TRAIT
// being the trait path's last segment; a test fault when there is none.
const TokenStream& impl_body(const TokenStream& output, std::string_view trait);
// `fn NAME ... { ... }` in an impl body, in the display form; "" when there
// is no such function.
std::string fn_text(const TokenStream& body, std::string_view name);
// The display form of the tokens of `body` from `const NAME` or `type NAME`
// to the `;` that ends it; "" when there is none.
std::string assoc_text(const TokenStream& body, std::string_view name);
// The spans of every identifier or literal written `text`, at any depth, in
// order ("call_site" or "LINE:COLUMN").
std::vector<std::string> spans_of(const TokenStream& stream, std::string_view text);

// Tokens one space apart, joint punctuation joined, a line break after `;`
// and inside braces; for golden files.
std::string pretty(const TokenStream& stream);

// The golden files of the derive logic's tests, in tests/golden/.
class GoldenFile : public syntax::testing::GoldenFile {
  public:
    explicit GoldenFile(const std::string& name)
        : syntax::testing::GoldenFile(std::string(VELK_SOURCE_DIR) +
                                      "/velk_ecs_macro_logic/tests/golden/" + name + ".golden") {}
};

}  // namespace velk_ecs_macro_logic::testing
