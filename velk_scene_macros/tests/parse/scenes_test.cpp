// Entities, scene lists and the two macro roots.

#include "support.hpp"

namespace vsn::testing {
namespace {

// The same message is expected at several positions, so it is kept without one and completed by
// `with`.
constexpr std::string_view kCachingNotFirst =
    "Caching entries after the first is not supported, remove the ':' prefix or make this the "
    "first entry.";

// Joins message and position in the form that parse failures are printed in, "message @
// LINE:COLUMN" or "message @ call_site".
std::string with(std::string_view message, std::string_view at) {
    return std::string(message) + " @ " + std::string(at);
}

// The root reads one entity: entries side by side, optionally wrapped in parentheses whose
// position is recorded, so `()` and empty input dump differently. A single `-` is not a separator,
// so in `A - B` it is tried as a further entry and fails as one.
TEST(VsnRoot, Entities) {
    check_cases(
        {
            {"", "vsn()"},
            {"A B", "vsn(patch(type(A)); patch(type(B)))"},
            {"(A B)", "vsn paren@1:1(patch(type(A)); patch(type(B)))"},
            {"()", "vsn paren@1:1()"},
            {"  (A)", "vsn paren@1:3(patch(type(A)))"},
            // No separator is looked for inside the parentheses.
            {"(A, B)", "expected identifier @ 1:3"},
            {"(A -- B)", "expected identifier @ 1:4"},
            // The entity stops before a separator or after its parentheses;
            // whatever is left is the driver's "unexpected token".
            {"A , B", "unexpected token @ 1:3"},
            {"A -- B", "unexpected token @ 1:3"},
            {"(A) B", "unexpected token @ 1:5"},
            {"A - B", "expected identifier @ 1:3"},
        },
        parse_vsn);
}

// The position check runs after the cached entry has been read, so the error stands at the token
// behind it: in `B :"a" C` that is `C`, 1:8. Inside a group it is the closing delimiter or the
// separator, and at the end of the input it is the call site. A cached entry in first place
// doesn't permit a second one.
TEST(VsnRoot, CachedSceneOnlyFirst) {
    check_cases(
        {
            {R"(:"a" B)", R"(vsn(cached(asset("a")); patch(type(B))))"},
            {R"(B :"a")", with(kCachingNotFirst, "call_site")},
            {R"(B :"a" C)", with(kCachingNotFirst, "1:8")},
            {R"((B :"a"))", with(kCachingNotFirst, "1:8")},
            {R"(:"a" :"b")", with(kCachingNotFirst, "call_site")},
            // A malformed entry reports its own error first.
            {"B :x",
             "Caching is currently only supported for asset scenes. Consider replacing `:` with "
             "`@` @ 1:3"},
            // Each entity of a list starts afresh.
            {R"(Children [ A -- :"a" B ])",
             R"(vsn(related(Children [vsn(patch(type(A))); vsn(cached(asset("a")); patch(type(B)))])))"},
            {R"(Children [ A :"a" -- B ])", with(kCachingNotFirst, "1:19")},
            {R"(Children [ A :"a" ])", with(kCachingNotFirst, "1:19")},
        },
        parse_vsn);
}

// Either separator may end an item and may trail, but only commas have their positions recorded.
// An item that ends with its own group, `{ e }` or `(A B)`, may be followed directly by another
// item, and that second one must then have a separator, even at the end: `{ e } A -- B` parses
// while `{ e } A` fails. Without such a group, neighbouring entries belong to one entity, so `A B
// -- C` is two items.
TEST(VsnListRoot, Items) {
    check_cases(
        {
            {"", "[]"},
            {"A B -- C", "[vsn(patch(type(A)); patch(type(B))); vsn(patch(type(C)))]"},
            {"A, B", "[vsn(patch(type(A))); vsn(patch(type(B)))] commas@1:2"},
            {"A --", "[vsn(patch(type(A)))]"},
            {"A, B -- C,",
             "[vsn(patch(type(A))); vsn(patch(type(B))); vsn(patch(type(C)))] commas@1:2,1:10"},
            {"{ e } -- A", "[expr[e]; vsn(patch(type(A)))]"},
            {"{ e } A -- B", "[expr[e]; vsn(patch(type(A))); vsn(patch(type(B)))]"},
            {"{ e } { f }, { g }", "[expr[e]; expr[f]; expr[g]] commas@1:12"},
            {"(A B) C -- D",
             "[vsn paren@1:1(patch(type(A)); patch(type(B))); vsn(patch(type(C))); "
             "vsn(patch(type(D)))]"},
            {"(A) (B)", "unexpected end of input, Expected ',' or '--' @ call_site"},
            {"{ e } A", "unexpected end of input, Expected ',' or '--' @ call_site"},
            {"{ e } { f } { g }", "Expected ',' or '--' @ 1:13"},
            {"A -- -- B", "expected identifier @ 1:6"},
            {", A", "expected identifier @ 1:1"},
            {"A B - C", "expected identifier @ 1:5"},
        },
        parse_list);
}

// A related list is itself an entry, so lists nest and the outer entity carries on after `]`. Each
// level records its own commas.
TEST(VsnSceneList, RelatedLists) {
    check_cases(
        {
            {"Children [ A, ]", "vsn(related(Children [vsn(patch(type(A)))] commas@1:13))"},
            {"Children []", "vsn(related(Children []))"},
            {"Children [ A Children [ B -- C ] -- D ] E",
             "vsn(related(Children [vsn(patch(type(A)); related(Children [vsn(patch(type(B))); "
             "vsn(patch(type(C)))])); vsn(patch(type(D)))]); patch(type(E)))"},
            // The end of a bracketed list is its closing `]`.
            {"Children [ { e } A ]", "unexpected end of input, Expected ',' or '--' @ 1:20"},
            {"Children [ { e } A ] B", "unexpected end of input, Expected ',' or '--' @ 1:20"},
        },
        parse_vsn);
}

TEST(VsnSceneList, NeedsBrackets) {
    check_cases({{"[A] B", "[vsn(patch(type(A)))] | rest: B"},
                 {"(A)", "expected square brackets @ 1:1"},
                 {"", "unexpected end of input, expected square brackets @ call_site"}},
                [](std::string_view source) {
                    // VsnSceneList is run as a single rule, not as a root, so tokens after the `]`
                    // show up as rest instead of failing as unexpected.
                    return run_rule<VsnSceneList>(source, VsnSceneList::parse);
                });
}

}  // namespace
}  // namespace vsn::testing
