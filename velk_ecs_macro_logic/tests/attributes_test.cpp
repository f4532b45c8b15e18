/*
 * Table-driven tests for reading component attributes. Each row pairs an item's source with the
 * exact line `run` gives for it, either the dumped settings or an error with its position. Rows
 * within a test are independent, as `run` lexes and parses each source afresh. The tests go from
 * accepted keys through repeated ones to errors in single values, in the attribute's form and in
 * combinations of settings, and end with which of several errors is reported.
 */
#include <gtest/gtest.h>

#include "attribute_dump.hpp"

namespace velk_ecs_macro_logic {
namespace {

using testing::run;

// Both pointers refer to string literals, so a row owns nothing. `expected` is compared with the
// whole output, so a change to the dump's wording or order affects many rows.
struct Case {
    const char* source;
    const char* expected;
};

// Covers the accepted spellings of each key. Expected text follows the dump's order, not the
// source's: a row listing `on_insert` first still expects `on_add` first. A bare hook key stands
// for the method of that name on `Self`, so `on_add` gives `Path(Self::on_add)`, and a hook value
// with an argument list, such as `make_hook(3)`, is a `Call`. Rows with several attributes show
// that their settings gather in one record.
TEST(ComponentAttributes, ReadsEveryKey) {
    const Case cases[] = {
        {"struct S;", "(none)"},
        // Only attributes whose path is exactly one of the four names count.
        {"/// doc\n#[derive(SceneComponent)] #[scene(x)] #[a::component(bogus)] "
         "#[::component(bogus)] #[components(bogus)] struct S;",
         "(none)"},
        {"#[component()] struct S;", "(none)"},
        {"#[component(storage = \"Table\")] enum E { A }", "storage=Table"},
        {"#[component(storage = \"SparseSet\",)] struct S;", "storage=SparseSet"},
        // The literal's value counts, not how it is written.
        {"#[component(storage = r\"Table\")] struct S;", "storage=Table"},
        {"#[component(storage = \"Sparse\\u{53}et\")] struct S;", "storage=SparseSet"},
        {"#[component(on_add, on_insert, on_discard, on_remove, on_despawn)] struct S;",
         "on_add=Path(Self::on_add); on_insert=Path(Self::on_insert); "
         "on_discard=Path(Self::on_discard); on_remove=Path(Self::on_remove); "
         "on_despawn=Path(Self::on_despawn)"},
        {"#[component(on_insert = my_hook, on_remove = make_hook(3), on_add = a::f::<T>, "
         "on_despawn = <T as H>::f, on_discard = hooks::make(1, 2))] struct S;",
         "on_add=Path(a::f::<T>); on_insert=Path(my_hook); on_discard=Call(hooks::make(1, 2)); "
         "on_remove=Call(make_hook(3)); on_despawn=Path(<T as H>::f)"},
        {"#[component(immutable)] struct S;", "immutable"},
        {"#[component(summary_tick)] struct S;", "summary_tick"},
        {"#[component(summary_tick, storage = \"Table\")] struct S;",
         "storage=Table; summary_tick"},
        {"#[component(clone_behavior = Ignore)] struct S;", "clone_behavior=Ignore"},
        {"#[component(clone_behavior = Custom(f::<u8>))] struct S;",
         "clone_behavior=Custom(f::<u8>)"},
        {"#[component(map_entities)] struct S;", "map_entities=Default"},
        {"#[component(map_entities = my_map)] struct S;", "map_entities=Path(my_map)"},
        {"#[component(map_entities = Self::map::<u8>)] struct S;",
         "map_entities=Path(Self::map::<u8>)"},
        // A relationship's own clone behaviour does not clash with the key.
        {"#[relationship(relationship_target = T)] #[component(clone_behavior = Ignore)] "
         "struct S(Entity);",
         "relationship(T); clone_behavior=Ignore"},
        {"#[require(A)] #[component(storage = \"SparseSet\", immutable)] "
         "#[relationship_target(relationship = R, linked_spawn)] #[component(on_add)] struct S;",
         "storage=SparseSet; requires=[A]; on_add=Path(Self::on_add); "
         "relationship_target(R, linked_spawn); immutable"},
    };
    // `EXPECT_EQ` does not stop the test, so the remaining rows still run after a failure; the
    // source is streamed in to tell which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// Repeating a key is not an error, within one attribute or across several. The last value stands,
// even when it is the bare form: `on_add = make(1), on_add` ends as `Path(Self::on_add)`. Flags
// such as `immutable` simply stay set.
TEST(ComponentAttributes, LaterValuesReplaceEarlierOnes) {
    const Case cases[] = {
        {"#[component(immutable, immutable,)] struct S;", "immutable"},
        {"#[component(storage = \"Table\", storage = \"SparseSet\")] struct S;",
         "storage=SparseSet"},
        {"#[component(on_add = a)] #[component(on_add = b)] struct S;", "on_add=Path(b)"},
        {"#[component(on_add = make(1), on_add)] struct S;", "on_add=Path(Self::on_add)"},
        {"#[component(map_entities = m)] #[component(map_entities)] struct S;",
         "map_entities=Default"},
        {"#[component(summary_tick)] #[component(immutable)] #[component(summary_tick)] "
         "struct S;",
         "immutable; summary_tick"},
        // The whole later attribute replaces the earlier one, flag included.
        {"#[relationship(relationship_target = A, allow_self_referential)] "
         "#[relationship(relationship_target = B)] struct S;",
         "relationship(B)"},
        {"#[relationship_target(relationship = A, linked_spawn)] "
         "#[relationship_target(relationship = B)] struct S;",
         "relationship_target(B)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// Positions are line and column, both counted from 1, and a range ends at the start of its last
// token. In the first row `storage` begins at column 13 and its literal at 23, hence `1:13-1:23`.
// When a value is missing, the error sits on the closing parenthesis, as at `1:20` for `storage)`.
// Keys are case-sensitive, and a keyword such as `type` is read as a name before being refused as
// unsupported, whereas a doubled comma is reported as a missing identifier.
TEST(ComponentAttributes, KeyErrors) {
    const Case cases[] = {
        {"#[component(storage = \"sparse_set\")] struct S;",
         "Invalid storage type `sparse_set`, expected 'Table' or 'SparseSet'. @ 1:13-1:23"},
        // The message shows the value, escapes resolved.
        {"#[component(storage = \"t\\u{61}ble\")] struct S;",
         "Invalid storage type `table`, expected 'Table' or 'SparseSet'. @ 1:13-1:23"},
        {"#[component(immutable, storage = \"\")] struct S;",
         "Invalid storage type ``, expected 'Table' or 'SparseSet'. @ 1:24-1:34"},
        {"#[component(storage = SparseSet)] struct S;", "expected string literal @ 1:23"},
        {"#[component(storage = b\"Table\")] struct S;", "expected string literal @ 1:23"},
        {"#[component(storage = )] struct S;",
         "unexpected end of input, expected string literal @ 1:23"},
        {"#[component(storage)] struct S;", "unexpected end of input, expected `=` @ 1:20"},
        {"#[component(storage \"Table\")] struct S;", "expected `=` @ 1:21"},
        {"#[component(clone_behavior)] struct S;", "unexpected end of input, expected `=` @ 1:27"},
        {"#[component(clone_behavior = )] struct S;",
         "unexpected end of input, expected expression @ 1:30"},
        {"#[component(immutable = true)] struct S;", "expected `,` @ 1:23"},
        {"#[component(on_add foo)] struct S;", "expected `,` @ 1:20"},
        {"#[component(immutable summary_tick)] struct S;", "expected `,` @ 1:23"},
        {"#[component(foo)] struct S;", "Unsupported attribute @ 1:13"},
        {"#[component(a::immutable)] struct S;", "Unsupported attribute @ 1:13-1:16"},
        {"#[component(Storage = \"Table\")] struct S;", "Unsupported attribute @ 1:13"},
        {"#[component(type)] struct S;", "Unsupported attribute @ 1:13"},
        {"#[component(immutable,, summary_tick)] struct S;", "expected identifier @ 1:23"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// Hooks take a path or a call, entity mapping a path or nothing. So `make()` is refused for
// `map_entities`, though hooks accept calls; closures are refused by both. The range covers the
// refused expression: for `(f)` it runs from the opening parenthesis at column 25 to the closing
// one at 27.
TEST(ComponentAttributes, HookAndEntityMappingValues) {
    const std::string hook =
        "Not supported in this position, please use one of the following:\n"
        "- path to function\n"
        "- call to function yielding closure";
    // Differs from the hook message only in its last line, which names the second accepted form.
    const std::string map =
        "Not supported in this position, please use one of the following:\n"
        "- path to function\n"
        "- nothing to default to MapEntities implementation";
    // `Case` holds bare pointers and could not own the texts joined here, so the expected side is
    // a `std::string`.
    const std::pair<const char*, std::string> cases[] = {
        {"#[component(on_add = |w, c| {})] struct S;", hook + " @ 1:22-1:30"},
        {"#[component(on_insert = (f))] struct S;", hook + " @ 1:25-1:27"},
        {"#[component(on_remove = x.f())] struct S;", hook + " @ 1:25-1:29"},
        {"#[component(on_despawn = { f })] struct S;", hook + " @ 1:26-1:30"},
        {"#[component(on_discard = m!())] struct S;", hook + " @ 1:26-1:29"},
        {"#[component(map_entities = make())] struct S;", map + " @ 1:28-1:33"},
        {"#[component(map_entities = |e| e)] struct S;", map + " @ 1:28-1:32"},
        {"#[component(on_add = )] struct S;",
         "unexpected end of input, expected expression @ 1:22"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(run(source), expected) << source;
    }
}

// The arguments must stand in parentheses. Without any arguments the error points at the
// attribute's name, column 3; with `=`, brackets or braces it points at that token, as at column
// 13 for `#[component = x]`.
TEST(ComponentAttributes, AttributeFormErrors) {
    const Case cases[] = {
        {"#[component] struct S;",
         "expected attribute arguments in parentheses: #[component(...)] @ 1:3"},
        {"#[component = x] struct S;", "expected parentheses: #[component(...)] @ 1:13"},
        {"#[component[immutable]] struct S;", "expected parentheses: #[component(...)] @ 1:12"},
        {"#[require] struct S;",
         "expected attribute arguments in parentheses: #[require(...)] @ 1:3"},
        {"#[relationship = T] struct S;", "expected parentheses: #[relationship(...)] @ 1:16"},
        {"#[relationship_target{relationship = R}] struct S;",
         "expected parentheses: #[relationship_target(...)] @ 1:22"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// These checks look at the finished record, so the order of attributes does not matter and only
// the last storage counts: `SparseSet` followed by `Table` passes with `summary_tick`. The
// clone-behaviour error is placed on the value alone, column 71 in the first row, while the
// summary-tick error spans the whole item, since two settings cause it together.
TEST(ComponentAttributes, CombinationChecks) {
    const Case cases[] = {
        {"#[relationship_target(relationship = R)] #[component(clone_behavior = Ignore)] "
         "struct S;",
         "A Relationship Target already has its own clone behavior, please remove "
         "`clone_behavior = ...` @ 1:71"},
        {"#[component(clone_behavior = Custom(f))] #[relationship_target(relationship = R)] "
         "struct S;",
         "A Relationship Target already has its own clone behavior, please remove "
         "`clone_behavior = ...` @ 1:30-1:38"},
        {"#[component(summary_tick, storage = \"SparseSet\")] struct S;",
         "Summary ticks are only supported for components with table storage. @ 1:1-1:59"},
        // The check sees the last storage, and the whole item from its first
        // token (a doc comment here) to its last.
        {"/// doc\n#[component(summary_tick)]\n#[component(storage = \"SparseSet\")]\n"
         "enum E { A }",
         "Summary ticks are only supported for components with table storage. @ 1:1-4:12"},
        {"#[component(storage = \"SparseSet\", summary_tick, storage = \"Table\")] struct S;",
         "storage=Table; summary_tick"},
        // Both checks fail: the clone-behaviour one is reported.
        {"#[component(summary_tick, storage = \"SparseSet\", clone_behavior = Ignore)] "
         "#[relationship_target(relationship = R)] struct S;",
         "A Relationship Target already has its own clone behavior, please remove "
         "`clone_behavior = ...` @ 1:67"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

// Attributes are read in source order and the first failure is the only one reported, so swapping
// the two attributes of the first row changes the message in the second. There the duplicate is
// reported at the second `A`, column 14. In the last row the bad key at column 63 wins over the
// storage conflict, because the combination checks come after all attributes are read.
TEST(ComponentAttributes, FirstErrorEndsTheParse) {
    const Case cases[] = {
        {"#[component(bogus)] #[require(A, A)] struct S;", "Unsupported attribute @ 1:13"},
        {"#[require(A, A)] #[component(bogus)] struct S;",
         "Duplicate required components are not allowed. @ 1:14"},
        // A later error is not reached past an earlier one within a list.
        {"#[component(foo, storage = \"x\")] struct S;", "Unsupported attribute @ 1:13"},
        {"#[relationship()] #[component(foo)] struct S;",
         "Missing `relationship_target = X` attribute @ 1:16"},
        // A component error comes before the combination checks.
        {"#[component(summary_tick, storage = \"SparseSet\")] #[component(x)] struct S;",
         "Unsupported attribute @ 1:63"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.source), c.expected) << c.source;
    }
}

}  // namespace
}  // namespace velk_ecs_macro_logic
