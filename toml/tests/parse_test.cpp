// The reader's own cases: the printed tree of small documents, errors with
// their positions, the nesting limit, lookups and moving a document.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "toml/toml.hpp"

namespace {

// Declared ahead because tables and values print each other: the table overload below calls this
// one before its definition.
std::string print(const toml::Value& value);

std::string print_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // The cast matters where char is signed: UTF-8 bytes would be negative there, compare
            // below 0x20 and be escaped by mistake.
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Entries come out in the table's own iteration order, so the expected strings also pin that
// order. Keys are printed raw, without quotes or escapes: an empty key shows as ` = 3`, and a
// quoted key with a dot looks like a dotted one.
std::string print(const toml::Table& table) {
    std::string out = "{";
    for (const toml::Table::Entry& entry : table) {
        // Anything longer than the opening brace means an entry was already written, so a
        // separator is due.
        if (out.size() > 1) {
            out += ", ";
        }
        out += entry.key + " = " + print(entry.value);
    }
    return out + "}";
}

// A compact one-line form: strings quoted, tables `{k = v}`, arrays `[a]`.
std::string print(const toml::Value& value) {
    using Kind = toml::Value::Kind;
    // Each as_ accessor returns a pointer that is null for another kind, so an accessor may only
    // be dereferenced under its matching case.
    switch (value.kind()) {
        case Kind::String:
            return print_string(*value.as_string());
        case Kind::Integer:
            return std::to_string(*value.as_integer());
        case Kind::Float: {
            const double number = *value.as_float();
            // NaN has to be caught before the number is formatted. Its sign shows only through
            // signbit, since every comparison with NaN is false.
            if (std::isnan(number)) {
                return std::signbit(number) ? "-nan" : "nan";
            }
            char buffer[64];
            // to_chars without a precision writes the shortest text that reads back as the same
            // double, so 6.626e-34 prints as it was written.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
            std::string text(buffer, result.ptr);
            // A whole number comes out of to_chars without a point: 1E+2 gives `100`, and the
            // added `.0` keeps it apart from the integer 100. Text with a point, an exponent, or
            // the letters of `inf` is left alone.
            return text.find_first_of(".eni") == std::string::npos ? text + ".0" : text;
        }
        case Kind::Boolean:
            return *value.as_bool() ? "true" : "false";
        case Kind::OffsetDateTime:
            return to_string(*value.as_offset_date_time());
        case Kind::LocalDateTime:
            return to_string(*value.as_local_date_time());
        case Kind::LocalDate:
            return to_string(*value.as_local_date());
        case Kind::LocalTime:
            return to_string(*value.as_local_time());
        case Kind::Array: {
            std::string out = "[";
            for (const toml::Value& item : *value.as_array()) {
                out += (out.size() > 1 ? ", " : "") + print(item);
            }
            return out + "]";
        }
        case Kind::Table:
            return print(*value.as_table());
    }
    // Every kind handled above returns, so this only serves a kind value without a case and keeps
    // the function from ending without a result.
    return "?";
}

// The printed root, or "reason @ line:column".
std::string run(std::string_view text) {
    // Success and failure end up in one string, so a single table of cases can hold both. The
    // document stays alive here until the tree has been printed.
    const auto document = toml::parse(text);
    if (!document) {
        return document.error().reason + " @ " + std::to_string(document.error().line) + ":" +
               std::to_string(document.error().column);
    }
    return print(document->root());
}

// The views point at string literals, which outlive the test. A view also carries its length, so
// an input may contain a NUL byte.
struct Case {
    std::string_view input;
    std::string_view expected;
};

// EXPECT_EQ lets the remaining cases run after a mismatch, and the streamed input shows which case
// failed.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.input), c.expected) << "input: " << c.input;
    }
}

// The expected side is in print()'s form, not the source spelling: 0xdead_BEEF is expected as
// 3735928559 and 1E+2 as 100.0. The integer cases sit on both ends of the signed 64-bit range. The
// integer -0 becomes 0, while the float -0.0 keeps its sign.
TEST(TomlParse, Scalars) {
    check({
        {"a = 9223372036854775807", "{a = 9223372036854775807}"},
        {"a = -9223372036854775808", "{a = -9223372036854775808}"},
        {"a = 0x7FFF_FFFF_FFFF_FFFF", "{a = 9223372036854775807}"},
        {"a = [0o17, 0b1010, 0xdead_BEEF, 1_000, +0, -0]",
         "{a = [15, 10, 3735928559, 1000, 0, 0]}"},
        {"a = [1.5, -2e-3, 1E+2, 6.626e-34, 1_0.0_1, 0e00, -0.0]",
         "{a = [1.5, -0.002, 100.0, 6.626e-34, 10.01, 0.0, -0.0]}"},
        {"a = [inf, -inf, +inf, nan, -nan]", "{a = [inf, -inf, inf, nan, -nan]}"},
        {"a = [true, false]", "{a = [true, false]}"},
        {"a = 1979-05-27T07:32:00.999999-07:00", "{a = 1979-05-27T07:32:00.999999-07:00}"},
        {"a = 1979-05-27 07:32:00z", "{a = 1979-05-27T07:32:00Z}"},
        {"a = 1979-05-27t07:32:00+00:00", "{a = 1979-05-27T07:32:00Z}"},
        // Digits past nanoseconds are cut off, not rounded.
        {"a = 00:00:00.1234567899", "{a = 00:00:00.123456789}"},
        {"a = 2000-02-29T23:59:60", "{a = 2000-02-29T23:59:60}"},
        {"a = 1979-05-27 # a date, not a date-time", "{a = 1979-05-27}"},
        {"a = 0000-01-01", "{a = 0000-01-01}"},
    });
}

// Covers what the reader drops or rewrites. A newline right after the opening triple quotes is
// dropped, and CRLF inside a multi-line string becomes a single newline. Of five quotes at the
// end, the last three close the string and the first two belong to it, so `q` followed by five
// quotes holds q and two quotes.
TEST(TomlParse, Strings) {
    check({
        {R"(a = "\b\t\n\f\r\"\\\u00E9\U0001F600")",
         "{a = \"\\u0008\\u0009\\n\\u000C\\u000D\\\"\\\\é😀\"}"},
        {"a = 'C:\\path\\to'", R"({a = "C:\\path\\to"})"},
        {"a = \"\"\"\nline one\r\nline two\"\"\"", R"({a = "line one\nline two"})"},
        // A backslash at a line end swallows the whitespace up to the next text.
        {"a = \"\"\"one \\   \n\n   two\"\"\"", R"({a = "one two"})"},
        {"a = \"\"\"q\"\"\"\"\"", R"({a = "q\"\""})"},
        {"a = '''\n'quoted' ''x'''''", R"({a = "'quoted' ''x''"})"},
        {"a = \"tab\there\"", "{a = \"tab\\u0009here\"}"},
    });
}

// A header may define a table that so far exists only as a parent, as [a] after [a.b] does. A
// header through an array of tables goes into its newest element, so the second [p.q] lands in the
// second p. A bare `1.2` is a dotted key, not a float, and a leading byte order mark is skipped.
TEST(TomlParse, TablesAndKeys) {
    check({
        {"[a.b]\nc = 1\n[a]\nd = 2", "{a = {b = {c = 1}, d = 2}}"},
        {"x.y . z = 1\nx.w = 2", "{x = {y = {z = 1}, w = 2}}"},
        {"[t]\nu.v = 1\n[t.u.w]\nz = 2", "{t = {u = {v = 1, w = {z = 2}}}}"},
        {"[[p]]\na = 1\n[p.q]\nb = 2\n[[p]]\na = 3\n[p.q]\nb = 4",
         "{p = [{a = 1, q = {b = 2}}, {a = 3, q = {b = 4}}]}"},
        {"[[a.b]]\n[a]\nc = 1", "{a = {b = [{}], c = 1}}"},
        {"\"quoted.key\" = 1\n'lit' = 2\n\"\" = 3\n1.2 = 4",
         R"({quoted.key = 1, lit = 2,  = 3, 1 = {2 = 4}})"},
        {"t = {a.b = 1, a.c = [{d = {}}]}", "{t = {a = {b = 1, c = [{d = {}}]}}}"},
        {"a = [\n  1, # one\n  2,\n]", "{a = [1, 2]}"},
        {"\xEF\xBB\xBF"
         "a = 1\r\n",
         "{a = 1}"},
    });
}

// Each expectation fixes both the message and the place it points to. A repeated key is reported
// where the key starts, so a repeated [a] gives column 2 and [[a]] gives column 3. In `k = "ü" x`
// the x is at column 9, although ü takes two bytes. The NUL case passes its length of 9, because a
// view built from the bare literal would end at the NUL. The last case is no error: empty input
// gives an empty root.
TEST(TomlParse, ErrorsCarryTheirPosition) {
    check({
        {"a = 1\na = 2", "duplicate key `a` @ 2:1"},
        {"[a]\n[a]", "`a` is already defined @ 2:2"},
        {"a.b = 1\n[a]", "`a` is already defined @ 2:2"},
        {"a = {b = 1}\n[a.c]", "cannot add to the inline table `a` @ 2:2"},
        {"a = {b = 1}\na.c = 2", "`a` is already defined @ 2:1"},
        {"[a.b]\n[a]\nb.c = 1", "`b` is already defined @ 3:1"},
        {"a = []\n[[a]]", "`a` is already defined and not an array of tables @ 2:3"},
        {"[[a]]\n[a]", "`a` is already defined @ 2:2"},
        {"a = 1\n[a.b]", "`a` is already defined as a value @ 2:2"},
        {"a = {b = 1,}", "expected a key, found `}` @ 1:12"},
        {"a = {b = 1,\nc = 2}", "expected a key @ 1:12"},
        {"a = 9223372036854775808", "integer `9223372036854775808` is out of range @ 1:5"},
        {"a = 0x8000000000000000", "integer `0x8000000000000000` is out of range @ 1:5"},
        {"a = 1e400", "float `1e400` is out of range @ 1:5"},
        {"a = 2023-02-29", "invalid day in date @ 1:5"},
        {"a = \"\\uD800\"", "the Unicode escape is not a scalar value @ 1:6"},
        {"a = \"\\e\"", "invalid escape sequence `\\e` @ 1:6"},
        {"a = \"x", "unterminated string @ 1:5"},
        {"a = 1 b = 2", "expected the end of the line, found `b` @ 1:7"},
        {"a = 1\rb = 2", "expected the end of the line, found U+000D @ 1:6"},
        {"# \x7F", "control character U+007F in a comment @ 1:3"},
        {"[a]]", "expected the end of the line, found `]` @ 1:4"},
        {"[[a] ]", "expected `]]` to close the header @ 1:5"},
        // Columns count characters, not bytes.
        {"é = 1\n\"ü\" = 2 x", "expected a key, found a non-ASCII character @ 1:1"},
        {"k = \"ü\" x", "expected the end of the line, found `x` @ 1:9"},
        {"k = \"\xC3\"", "invalid UTF-8 @ 1:6"},
        {"k = \"\xED\xA0\x80\"", "invalid UTF-8 @ 1:6"},
        {"k = \"\xC0\xAF\"", "invalid UTF-8 @ 1:6"},
        {std::string_view("k = \"a\0b\"", 9), "control character U+0000 in a string @ 1:7"},
        {"", "{}"},
    });
}

// A count of 0 gives an empty string, so expressions such as `limit - 1` need no special case.
std::string repeat(std::string_view part, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += part;
    }
    return out;
}

TEST(TomlParse, NestingIsLimited) {
    // Taken from the library, so the cases below follow when the limit changes. Each pair tries
    // the deepest input that must pass and the same input one level deeper.
    const std::size_t limit = toml::kMaxDepth;
    const std::string too_deep = "nesting deeper than " + std::to_string(limit) + " levels";
    // `a = [...]`: the outer array is one level deep.
    EXPECT_TRUE(toml::parse("a = " + repeat("[", limit) + repeat("]", limit)));
    // `a = ` fills four columns, so the bracket one past the limit sits at 4 + limit + 1. With a
    // limit of 3, that would be the fourth bracket at column 8.
    EXPECT_EQ(run("a = " + repeat("[", limit + 1) + repeat("]", limit + 1)),
              too_deep + " @ 1:" + std::to_string(4 + limit + 1));
    EXPECT_TRUE(toml::parse("a = " + repeat("{b = ", limit) + "1" + repeat("}", limit)));
    // Only the failure is checked here, not its message or position; the bracket case above covers
    // those.
    EXPECT_FALSE(toml::parse("a = " + repeat("{b = ", limit + 1) + "1" + repeat("}", limit + 1)));
    // Dotted keys and headers nest tables too.
    EXPECT_TRUE(toml::parse(repeat("a.", limit) + "b = 1"));
    // In a key, each `a.` opens one table and the last part `b` is a plain value, so `limit`
    // prefixes are still allowed.
    EXPECT_FALSE(toml::parse(repeat("a.", limit + 1) + "b = 1"));
    // In a header the last part is a table as well, so one prefix fewer fits: limit - 1 prefixes
    // plus `b` make exactly `limit` levels.
    EXPECT_TRUE(toml::parse("[" + repeat("a.", limit - 1) + "b]"));
    EXPECT_FALSE(toml::parse("[" + repeat("a.", limit) + "b]"));
    // Each array of tables on the way is a level of its own.
    EXPECT_FALSE(toml::parse(repeat("[[a]]\n", 1) + "[" + repeat("a.", limit - 1) + "b]"));
    // Neither the header nor the arrays pass the limit alone. This fails only if the depth of the
    // current table is added to the nesting of the values inside it.
    EXPECT_FALSE(toml::parse("[" + repeat("a.", limit / 2) + "b]\n" + "c = " + repeat("[", limit) +
                             repeat("]", limit)));
    // Far past the limit the reader stops at once instead of recursing.
    EXPECT_FALSE(toml::parse("a = " + repeat("[", 1000000)));
    EXPECT_FALSE(toml::parse("a = " + repeat("{b=", 1000000)));
}

// Past a few keys a table also keeps an index; lookups and duplicate checks
// must agree before and after it starts.
TEST(TomlParse, LargeTables) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    const auto document = toml::parse(text);
    // ASSERT stops the test here, because the lines after it dereference the document.
    ASSERT_TRUE(document);
    ASSERT_EQ(document->root().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const toml::Value* value = document->root().get("k" + std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value->as_integer(), i);
    }
    EXPECT_FALSE(document->root().contains("k20"));
    // Repeats the first key, the last key and two neighbours in between, so that early and late
    // entries must both be found as duplicates.
    for (const int repeated : {0, 6, 7, 19}) {
        EXPECT_EQ(run(text + "k" + std::to_string(repeated) + " = 1"),
                  "duplicate key `k" + std::to_string(repeated) + "` @ 21:1");
    }
    // k7 holds an integer, so a dotted key cannot go through it. This takes a different path from
    // a plain repeat and has its own message.
    EXPECT_EQ(run(text + "k7.x = 1"), "`k7` is already defined @ 21:1");
}

TEST(TomlParse, LookupsOnAManifest) {
    const auto document = toml::parse(R"(
[package]
name = "game"

[dependencies]
velk = "0.3"
velk_ecs = { version = "0.3", features = ["serde"] }
serde.version = "1"

[dependencies.rand]
version = "0.8"

[dev-dependencies]
velk-scene = { path = "../velk_scene" }
)");
    // The streamed part runs only when the assertion fails, so error() is not called on a document
    // that parsed.
    ASSERT_TRUE(document) << document.error().reason;
    const toml::Table& root = document->root();
    EXPECT_EQ(root.get("missing"), nullptr);
    EXPECT_FALSE(root.contains("missing"));

    const toml::Value* dependencies = root.get("dependencies");
    // get() returns null for an absent key, so this has to stop the test before the pointer is
    // used.
    ASSERT_NE(dependencies, nullptr);
    ASSERT_TRUE(dependencies->is_table());
    const toml::Table& deps = *dependencies->as_table();
    std::vector<std::string> keys;
    for (const toml::Table::Entry& entry : deps) {
        keys.push_back(entry.key);
    }
    // Keys keep the order of their first appearance, and `rand` comes last because its own header
    // adds it later. Sorted order would put `rand` first.
    EXPECT_EQ(keys, (std::vector<std::string>{"velk", "velk_ecs", "serde", "rand"}));
    // Inline, dotted and header tables are all tables; other values are not.
    for (const char* key : {"velk_ecs", "serde", "rand"}) {
        ASSERT_TRUE(deps.get(key)->is_table()) << key;
        EXPECT_TRUE(deps.get(key)->as_table()->contains("version")) << key;
    }
    // Both entries are tables, but only the one written in braces is inline. The flag matters
    // because a later header may not extend an inline table.
    EXPECT_TRUE(deps.get("velk_ecs")->as_table()->is_inline());
    EXPECT_FALSE(deps.get("serde")->as_table()->is_inline());
    EXPECT_FALSE(deps.get("velk")->is_table());
    // Asking for the wrong kind gives null instead of an error, so callers can test and read in
    // one step.
    EXPECT_EQ(deps.get("velk")->as_table(), nullptr);
    EXPECT_EQ(*deps.get("velk")->as_string(), "0.3");
    EXPECT_EQ(deps.get("velk")->as_integer(), nullptr);
    const toml::Array* features = deps.get("velk_ecs")->as_table()->get("features")->as_array();
    ASSERT_NE(features, nullptr);
    ASSERT_EQ(features->size(), 1u);
    EXPECT_EQ(*(*features)[0].as_string(), "serde");
    // An array counts as an array of tables by its origin or contents, and one that holds a string
    // must not.
    EXPECT_FALSE(features->is_array_of_tables());
    // A key is looked up as written: dashes are not underscores.
    EXPECT_TRUE(root.get("dev-dependencies")->as_table()->contains("velk-scene"));
    EXPECT_FALSE(root.get("dev-dependencies")->as_table()->contains("velk_scene"));
}

TEST(TomlParse, DocumentsMoveIntoAMap) {
    std::map<std::string, toml::Document> cache;
    {
        auto document = toml::parse("[dependencies]\nvelk = \"1\"\n");
        ASSERT_TRUE(document);
        // Taken before the move, so the comparison below can detect a tree that was copied or
        // rebuilt at another address.
        const toml::Table* before = document->root().get("dependencies")->as_table();
        cache.emplace("a", std::move(*document));
        // Moving the document keeps the tree where it was.
        EXPECT_EQ(cache.at("a").root().get("dependencies")->as_table(), before);
    }
    // The first document's moved-from shell is already destroyed at this point, so the cached copy
    // has to stand on its own.
    auto second = toml::parse("x = 1");
    ASSERT_TRUE(second);
    // The key already exists, so this move-assigns over a live document instead of constructing a
    // new one. Both the tree and the source text must be replaced, which the next two checks
    // confirm.
    cache.insert_or_assign("a", std::move(*second));
    EXPECT_FALSE(cache.at("a").root().contains("dependencies"));
    EXPECT_EQ(cache.at("a").text(), "x = 1");
}

}  // namespace
