/*
 * Turns a fuzzer's byte string into source text for the macros. Choices hands the bytes out as
 * small numbers, and Writer, which holds a reference to it, spends them on grammar alternatives
 * and appends the chosen words to one string. A caller runs a top-level production such as
 * `entity`, `scene_list` or `derive_item`, takes the text, and passes it to `damage` with the same
 * Choices, so the edits are drawn from the bytes that generation left over. Most recursive
 * productions carry a depth that shrinks on the way down. The order and the bounds of the picks
 * act as the input format: adding, removing or reordering one changes the text that existing
 * corpus entries produce.
 */
#pragma once

// Structure-aware fuzzing: the fuzzer's bytes are read as a run of choices
// that assemble a valid-looking input from the macros' grammars (scene
// entries, typed values, lists, includes, names and references; items with
// the derive's attributes, generics and relationship pairs), then damage it a
// little (a token dropped, doubled or swapped), so that the deep paths of the
// parsers and generators are reached, not only their first error.
//
// The same bytes always give the same text, so a finding replays.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_grammar {

// The fuzzer's bytes as a source of choices; past the end every choice is 0,
// which always picks a terminal form, so generation ends.
class Choices {
  public:
    // Borrows the bytes without copying them, so the buffer must outlive this object.
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // A number in [0, n).
    std::uint32_t pick(std::uint32_t n) {
        // A choice with a single outcome uses up no byte, and the early return also keeps `% 0`
        // out of the last line.
        if (n <= 1) {
            return 0;
        }
        std::uint32_t value = next();
        // One byte holds only 256 values, so a larger range reads a second one as the low half.
        // For pick(300), the bytes 2 and 10 make 522, which gives 222. If only one byte is left,
        // the low half is 0.
        if (n > 256) {
            value = value << 8 | next();
        }
        return value % n;
    }
    bool flip() { return pick(2) == 1; }
    bool exhausted() const { return pos_ >= size_; }
    std::string_view one_of(std::initializer_list<std::string_view> options) {
        // The list must not be empty, because pick(0) returns 0 and element 0 is read regardless.
        // The returned view outlives the list itself as long as it points at string literals, as
        // it does at the calls in Writer.
        return options.begin()[pick(static_cast<std::uint32_t>(options.size()))];
    }

  private:
    // Past the end the position stays put, so reading on is harmless and yields zeros without
    // limit.
    std::uint32_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Each method appends one production of a grammar to `out_`, opening and closing its own brackets,
// so the text stays balanced until `damage` edits it. The Choices object must outlive the writer,
// and the caller can go on drawing from it afterwards.
class Writer {
  public:
    explicit Writer(Choices& c) : c_(c) {}

    // Moves the text out, so call it once, when generation is done.
    std::string take() { return std::move(out_); }

    // Words are joined by one space: the lexer, not the layout, matters.
    void w(std::string_view text) {
        // The trailing space is also what `damage` splits on. An argument with inner spaces counts
        // as several words there: `. clone ( )` is four of them.
        out_ += text;
        out_ += ' ';
    }

    // --- shared pieces ------------------------------------------------------

    void type_name() {
        w(c_.one_of({"Player", "Health", "Transform", "Foo", "T", "Item", "Size"}));
    }
    void variant_name() { w(c_.one_of({"On", "Off", "Circle", "A", "Some"})); }
    void fn_name() { w(c_.one_of({"make", "castle", "template_value", "on", "f", "new"})); }
    void const_name() { w(c_.one_of({"MAX", "MAX_SIZE", "AB", "DEFAULT"})); }
    // With only five names to draw from, a reference written by `vsn_value` or `call_args` often
    // meets a name that an entry has declared, and the same name can be declared twice.
    void entity_name() { w(c_.one_of({"Hero", "A", "B", "Gate", "Key"})); }

    void literal() {
        // No option contains a space, so `damage` drops, doubles or moves a literal as a whole.
        w(c_.one_of({"1", "-2", "0.5", "'x'", "\"text\"", "true", "r#\"raw\"#", "3u8", "b'a'",
                     "1_000usize", "c\"c\""}));
    }

    // `a::b::Foo<u32>` and its like; `kind` 0 type, 1 enum, 2 function, 3 const.
    void path(int kind) {
        // Tests of the form `== 0` succeed once the bytes have run out, so an exhausted input
        // takes the optional part. path(0) then writes `:: Player < &'static &'static u8 >`.
        if (c_.pick(4) == 0) {
            w("::");
        }
        // Zero to two leading segments, drawn independently, so a keyword such as `crate` can also
        // land in second place.
        std::uint32_t prefix = c_.pick(3);
        for (std::uint32_t i = 0; i < prefix; ++i) {
            w(c_.one_of({"a", "velk", "self", "crate", "super", "r#mod"}));
            w("::");
        }
        switch (kind) {
            case 0:
                type_name();
                if (c_.pick(5) == 0) {
                    w("<");
                    // The depth starts again at 2 here, and `rust_type` can come back to path(0).
                    // That cycle is bounded by the input instead: returning here takes a pick of 4
                    // in `rust_type`, which needs a nonzero byte, and an exhausted input supplies
                    // none.
                    rust_type(2);
                    w(">");
                }
                break;
            case 1:
                type_name();
                w("::");
                variant_name();
                break;
            case 2:
                // With a type in front this gives an associated function, for example `Foo :: < u8
                // > :: new`; without one, a bare function name.
                if (c_.flip()) {
                    type_name();
                    if (c_.pick(4) == 0) {
                        w(":: < u8 >");
                    }
                    w("::");
                }
                fn_name();
                break;
            default:
                if (c_.flip()) {
                    type_name();
                    w("::");
                }
                const_name();
                break;
        }
    }

    void rust_type(int depth) {
        // The floor of the recursion. These options are written whole and call nothing further.
        if (depth <= 0) {
            w(c_.one_of({"u8", "Entity", "T", "()", "Vec<Entity>"}));
            return;
        }
        switch (c_.pick(6)) {
            case 0:
                w("&'static");
                rust_type(depth - 1);
                break;
            case 1:
                w("(");
                rust_type(depth - 1);
                w(",");
                rust_type(depth - 1);
                w(")");
                break;
            case 2:
                w("Option <");
                rust_type(depth - 1);
                w(">");
                break;
            case 3:
                w("[");
                rust_type(depth - 1);
                w("; 4 ]");
                break;
            case 4:
                path(0);
                break;
            default:
                w(c_.one_of({"u8", "Entity", "T", "()", "Vec<Entity>", "Box<dyn Fn(u8) -> u8>"}));
                break;
        }
    }

    // A Rust expression, as call arguments and braced values hold.
    void rust_expr(int depth) {
        // At depth 0 only a literal or a plain name is written, which is what stops the recursion
        // below.
        if (depth <= 0) {
            if (c_.flip()) {
                literal();
            } else {
                w(c_.one_of({"x", "a", "speed", "MAX"}));
            }
            return;
        }
        switch (c_.pick(9)) {
            case 0:
                // Both sides recurse, and this is also the case taken when the bytes run out, so
                // depth alone ends it and the text doubles with each level. With no bytes left,
                // rust_expr(2) writes `x + x + x + x`.
                rust_expr(depth - 1);
                // The cast carries its own `+` so that the right operand still has an operator in
                // front of it: `x as u8 + a`.
                w(c_.one_of({"+", "*", "..", "==", "&&", "as u8 +"}));
                rust_expr(depth - 1);
                break;
            case 1:
                path(2);
                w("(");
                rust_expr(depth - 1);
                w(")");
                break;
            case 2:
                w("|x|");
                rust_expr(depth - 1);
                break;
            case 3:
                w("{");
                rust_expr(depth - 1);
                w("}");
                break;
            case 4:
                w("vec![");
                rust_expr(depth - 1);
                w(", 2 ]");
                break;
            case 5:
                rust_expr(depth - 1);
                w(". clone ( )");
                break;
            case 6:
                // The comma before the closing parenthesis makes this a tuple of one element
                // rather than a parenthesised expression.
                w("(");
                rust_expr(depth - 1);
                w(",)");
                break;
            case 7:
                w("if a {");
                rust_expr(depth - 1);
                w("} else { 0 }");
                break;
            default:
                literal();
                break;
        }
    }

    // Many levels of one group in a row, to cross the nesting limits.
    void deep(std::string_view open, std::string_view close, std::string_view core) {
        // From 100 to 399 levels, whatever depth the caller is at; the range is wide enough that
        // pick reads two bytes. The levels are written by loops, so they cost the generator no
        // stack.
        std::uint32_t n = 100 + c_.pick(300);
        for (std::uint32_t i = 0; i < n; ++i) {
            // Appended without `w`, so no spaces come between the levels. A run of parentheses is
            // therefore a single word to `damage`, dropped or doubled as a whole, while `Children
            // [` still splits at its inner space.
            out_ += open;
        }
        out_ += core;
        for (std::uint32_t i = 0; i < n; ++i) {
            out_ += close;
        }
        out_ += ' ';
    }

    // --- the scene notation -------------------------------------------------

    void vsn_value(int depth) {
        // Depth 0 ends in a literal. An exhausted input stops even sooner, as case 0 below writes
        // a plain name and does not recurse.
        if (depth <= 0) {
            literal();
            return;
        }
        switch (c_.pick(12)) {
            case 0:
                w(c_.one_of({"speed", "x", "MAX_SPEED", "std::f32::consts::PI"}));
                break;
            case 1:
                typed_value(depth - 1);
                break;
            case 2:
                w("(");
                // The pick is made once, when the loop starts, and gives zero to three elements.
                // They are separated by spaces alone, as in `( 1 1 1 )`, unlike the
                // comma-separated positional fields in `fields`.
                for (std::uint32_t i = c_.pick(4); i > 0; --i) {
                    vsn_value(depth - 1);
                }
                w(")");
                break;
            case 3:
                // Either end can itself be a range, so chains such as `1 .. 2 ..= 3` come up.
                vsn_value(depth - 1);
                w(c_.one_of({"..", "..="}));
                vsn_value(depth - 1);
                break;
            case 4:
                w("#");
                entity_name();
                break;
            case 5:
                w("|x| {");
                rust_expr(depth - 1);
                w("}");
                break;
            case 6:
                path(2);
                w("(");
                call_args(depth - 1);
                w(")");
                break;
            case 7:
                w("{");
                rust_expr(depth - 1);
                w("}");
                break;
            case 8:
                w(c_.one_of({"const", "unsafe"}));
                w("{");
                rust_expr(depth - 1);
                w("}");
                break;
            case 9:
                deep("(", ")", "1");
                break;
            case 10:
                w("vec![1, 2]");
                break;
            default:
                literal();
                break;
        }
    }

    void call_args(int depth) {
        for (std::uint32_t i = c_.pick(4); i > 0; --i) {
            switch (c_.pick(4)) {
                case 0:
                    w("#");
                    entity_name();
                    break;
                case 1:
                    w("[#A, #B]");
                    break;
                // Picks 2 and 3 both land here, so half of the arguments are plain Rust
                // expressions.
                default:
                    rust_expr(depth);
                    break;
            }
            // `i` counts down, so `i > 1` means another argument follows and the comma is
            // required. Only after the last one is a byte spent on whether to leave a trailing
            // comma.
            if (i > 1 || c_.pick(4) == 0) {
                w(",");
            }
        }
    }

    // Writes either a braced list of named fields or a parenthesised list of values. `props`
    // permits an `@` before a field name; `entry` sets it only for the form that begins with `@`
    // and a type.
    void fields(int depth, bool props) {
        if (c_.flip()) {
            w("{");
            for (std::uint32_t i = c_.pick(4); i > 0; --i) {
                if (props && c_.flip()) {
                    w("@");
                }
                w(c_.one_of({"x", "y", "level", "health", "r#type", "0"}));
                // One time in five the value is left out and the name stands alone, as in `{ x ,
                // }`.
                if (c_.pick(5) != 0) {
                    w(":");
                    vsn_value(depth);
                }
                w(",");
            }
            // The `..` tail comes after the last field's comma and takes a full value as its base.
            if (c_.pick(6) == 0) {
                w("..");
                vsn_value(depth);
            }
            w("}");
        } else {
            w("(");
            for (std::uint32_t i = c_.pick(4); i > 0; --i) {
                vsn_value(depth);
                // The comma follows each value, the last one included: `( 1 , 2 , )`.
                w(",");
            }
            w(")");
        }
    }

    void typed_value(int depth) {
        // Picks a type or an enum variant. The fields are then left out one time in three, which
        // leaves a bare path.
        path(c_.flip() ? 0 : 1);
        if (c_.pick(3) != 0) {
            fields(depth, false);
        }
    }

    void entry(int depth, bool first) {
        // Cases 0 to 12 are distinct forms, while 13 and 14 share the default, so a type with
        // fields is twice as likely as any other single case.
        switch (c_.pick(15)) {
            case 0:
                path(0);
                break;
            case 1:
                typed_value(depth);
                break;
            case 2:
                path(3);
                break;
            case 3:
                path(2);
                w("(");
                call_args(depth);
                w(")");
                if (c_.flip()) {
                    w(". flipped ( )");
                }
                break;
            case 4:
                w("~");
                if (c_.flip()) {
                    typed_value(depth);
                } else {
                    w("{");
                    rust_expr(depth);
                    w("}");
                }
                break;
            case 5:
                // `:` is tried only on the first entry of an entity. Elsewhere the short circuit
                // writes `@` and spends no byte on the choice.
                w(first && c_.flip() ? ":" : "@");
                w("\"scenes/tree.vsn\"");
                break;
            case 6:
                w("@");
                path(2);
                w("(");
                call_args(depth);
                w(")");
                break;
            case 7:
                w("@");
                path(0);
                fields(depth, true);
                break;
            case 8:
                w(c_.one_of({"@my_scene", "@{ make_scene() }"}));
                break;
            case 9:
                w("#");
                entity_name();
                break;
            case 10:
                path(0);
                w("[");
                // A nested list starts one level lower, and `entity` takes off another for its
                // entries, so each nesting costs two levels.
                scene_list(depth - 1);
                w("]");
                break;
            case 11:
                w("(");
                entity(depth - 1);
                w(")");
                break;
            case 12:
                // Related lists inside one another, at least 100 deep, ending in `Leaf`.
                deep("Children [", "]", "Leaf");
                break;
            default:
                path(0);
                fields(depth, false);
                break;
        }
    }

    void entity(int depth) {
        // Depth can arrive here below zero: entity(1) calls entry(0), whose list calls
        // scene_list(-1) and so entity(-1). Testing for `<= 0` stops that case too.
        if (depth <= 0) {
            type_name();
            return;
        }
        // Zero to four entries. With zero, nothing is written, so a list can hold separators with
        // nothing between them.
        std::uint32_t n = c_.pick(5);
        for (std::uint32_t i = 0; i < n; ++i) {
            entry(depth - 1, i == 0);
        }
    }

    void scene_list(int depth) {
        std::uint32_t n = c_.pick(5);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (c_.pick(5) == 0) {
                w("{ extra_items() }");
            } else {
                // Depth is passed on unchanged, as the step down happens inside `entity`.
                entity(depth);
            }
            // A separator is written between any two items, and after the last one in a quarter of
            // the cases. It is `--` five times in six and a comma otherwise.
            if (i + 1 < n || c_.pick(4) == 0) {
                w(c_.pick(6) == 0 ? "," : "--");
            }
        }
    }

    // --- the derive ---------------------------------------------------------

    void component_attr(int depth) {
        w("#[component(");
        // Zero to four settings, drawn independently, so the same key can appear twice or with
        // conflicting values.
        for (std::uint32_t i = c_.pick(5); i > 0; --i) {
            switch (c_.pick(12)) {
                case 0:
                    w(c_.one_of({"storage = \"Table\"", "storage = \"SparseSet\"",
                                 "storage = \"table\"", "storage = SparseSet", "storage"}));
                    break;
                // Two picks share the hooks, making them twice as likely as `storage`. A hook
                // stands alone or takes a value, which is either a function path or an arbitrary
                // expression.
                case 1:
                case 2:
                    w(c_.one_of({"on_add", "on_insert", "on_discard", "on_remove", "on_despawn"}));
                    if (c_.flip()) {
                        w("=");
                        if (c_.flip()) {
                            path(2);
                        } else {
                            rust_expr(depth);
                        }
                    }
                    break;
                case 3:
                    w(c_.one_of({"immutable", "summary_tick", "immutable = true", "bogus",
                                 "a::immutable"}));
                    break;
                case 4:
                    w("clone_behavior =");
                    w(c_.one_of({"Ignore", "Custom(f)", "Default"}));
                    break;
                case 5:
                    w("map_entities");
                    if (c_.flip()) {
                        w("=");
                        if (c_.flip()) {
                            path(2);
                        } else {
                            rust_expr(depth);
                        }
                    }
                    break;
                // Picks 6 to 11, half of the total, write a plain flag, which keeps most
                // attributes short.
                default:
                    w(c_.one_of({"immutable", "on_add", "summary_tick"}));
                    break;
            }
            w(",");
        }
        w(")]");
    }

    void require_attr(int depth) {
        w("#[require(");
        // Up to five requirements. Picks 5 to 7 fall to the default, a bare type path.
        for (std::uint32_t i = c_.pick(6); i > 0; --i) {
            switch (c_.pick(8)) {
                case 0:
                    path(0);
                    w("=");
                    rust_expr(depth);
                    break;
                case 1:
                    path(0);
                    w("{ a : 1 }");
                    break;
                case 2:
                    // The same parentheses follow either a type or a function path, so both `Foo (
                    // 1 )` and `make ( 1 )` come up.
                    path(c_.flip() ? 0 : 2);
                    w("(");
                    rust_expr(depth);
                    w(")");
                    break;
                case 3:
                    path(1);
                    break;
                case 4:
                    w("A = f");
                    // Gives the function name above an argument wrapped in 100 to 399 parentheses.
                    deep("(", ")", "1");
                    break;
                default:
                    path(0);
                    break;
            }
            w(",");
        }
        w(")]");
    }

    void derive_attrs(int depth) {
        // Up to four attributes in any combination, so one item can carry `relationship` and
        // `relationship_target` together, or the same attribute twice. Pick 6 writes nothing.
        for (std::uint32_t i = c_.pick(5); i > 0; --i) {
            switch (c_.pick(7)) {
                case 0:
                    component_attr(depth);
                    break;
                case 1:
                    require_attr(depth);
                    break;
                case 2:
                    w("#[relationship(");
                    // The empty option still adds its space, which leaves an attribute with empty
                    // parentheses.
                    w(c_.one_of({"relationship_target = Targets", "allow_self_referential ,",
                                 "allow_self_referential , relationship_target = Vec<T>",
                                 "linked_spawn", ""}));
                    w(")]");
                    break;
                case 3:
                    w("#[relationship_target(");
                    w(c_.one_of({"relationship = Rel", "relationship = Rel , linked_spawn",
                                 "linked_spawn", "allow_self_referential", ""}));
                    w(")]");
                    break;
                case 4:
                    w("#[scene(");
                    switch (c_.pick(5)) {
                        case 0:
                            w("\"scenes/a.vsn\"");
                            break;
                        case 1:
                            path(0);
                            break;
                        case 2:
                            path(2);
                            w("(");
                            path(0);
                            w(")");
                            break;
                        case 3:
                            path(c_.flip() ? 1 : 2);
                            break;
                        default:
                            w("T(U)");
                            break;
                    }
                    w(")]");
                    break;
                case 5:
                    w(c_.one_of({"#[doc = \"x\"]", "#[derive(Clone)]", "#[component]",
                                 "#[scene = 1]", "#[a::component(x)]"}));
                    break;
                default:
                    break;
            }
        }
    }

    void field_attrs() {
        // Zero to two attributes come first and the visibility last, the order in which Rust
        // expects them before a field.
        for (std::uint32_t i = c_.pick(3); i > 0; --i) {
            w(c_.one_of({"#[entities]", "#[relationship]", "#[doc = \"f\"]"}));
        }
        if (c_.pick(4) == 0) {
            w(c_.one_of({"pub", "pub(crate)", "pub(super)"}));
        }
    }

    void named_fields(int depth) {
        w("{");
        for (std::uint32_t i = c_.pick(5); i > 0; --i) {
            field_attrs();
            // Names are drawn independently, so one item can declare the same field twice.
            w(c_.one_of({"a", "b", "owner", "r#type", "targets"}));
            w(":");
            rust_type(depth);
            w(",");
        }
        w("}");
    }

    void tuple_fields(int depth) {
        w("(");
        for (std::uint32_t i = c_.pick(4); i > 0; --i) {
            field_attrs();
            rust_type(depth);
            w(",");
        }
        w(")");
    }

    void generics() {
        // Two times in three no generics are written. An exhausted input does write them, as `< 'a
        // , >`.
        if (c_.pick(3) != 0) {
            return;
        }
        w("<");
        // One to three parameters in any order, so a lifetime may follow a type and a name may
        // repeat.
        for (std::uint32_t i = 1 + c_.pick(3); i > 0; --i) {
            w(c_.one_of({"'a", "'a: 'static", "'b: 'a + 'static", "T", "T: Clone", "U = u8",
                         "const N: usize"}));
            w(",");
        }
        w(">");
    }

    void where_clause() {
        if (c_.pick(4) == 0) {
            // Names `T` whether or not `generics` declared it.
            w("where T: Send,");
        }
    }

    // Writes one whole item: attributes, visibility, then an enum, a union, a tuple struct, or a
    // struct with named fields or none. With no bytes left it gives `pub enum E < 'a , > where T:
    // Send, { }`.
    void derive_item(int depth) {
        derive_attrs(depth);
        if (c_.pick(4) == 0) {
            w("pub");
        }
        switch (c_.pick(4)) {
            case 0:
                w("enum E");
                generics();
                where_clause();
                w("{");
                for (std::uint32_t i = c_.pick(4); i > 0; --i) {
                    w(c_.one_of({"A", "B", "C", "r#Open"}));
                    // A variant has named fields, tuple fields or none, each one time in three.
                    switch (c_.pick(3)) {
                        case 0:
                            named_fields(depth);
                            break;
                        case 1:
                            tuple_fields(depth);
                            break;
                        default:
                            break;
                    }
                    w(",");
                }
                w("}");
                break;
            case 1:
                w("union U");
                generics();
                where_clause();
                named_fields(depth);
                break;
            case 2:
                w("struct S");
                generics();
                tuple_fields(depth);
                // For a tuple struct Rust places the where clause after the fields and before the
                // semicolon; the other forms place it before the braces.
                where_clause();
                w(";");
                break;
            default:
                w("struct S");
                generics();
                where_clause();
                // One time in five the struct has no fields and ends at the semicolon.
                if (c_.pick(5) == 0) {
                    w(";");
                } else {
                    named_fields(depth);
                }
                break;
        }
    }

  private:
    Choices& c_;
    std::string out_;
};

// A little damage to a well-formed text: a word dropped, doubled or swapped
// with its neighbour, so that errors arise deep inside valid input.
inline std::string damage(std::string text, Choices& c) {
    // At most two edits. If generation has used up the bytes this is 0, and the text comes back
    // undamaged.
    std::uint32_t edits = c.pick(3);
    for (std::uint32_t e = 0; e < edits && !text.empty(); ++e) {
        // Rebuilt for each edit, because the one before has shifted the offsets. The bound on `i`
        // keeps the final space from starting an empty word at the end of the text.
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == ' ') {
                starts.push_back(i + 1);
            }
        }
        std::size_t k = c.pick(static_cast<std::uint32_t>(starts.size()));
        std::size_t begin = starts[k];
        std::size_t end = text.find(' ', begin);
        // `end` lies just past the space, so a word carries its own separator and the edits keep
        // the spacing intact. In `a b c `, k = 1 gives begin 2, end 4 and the word `b `.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string word = text.substr(begin, end - begin);
        switch (c.pick(3)) {
            case 0:
                // Turns `a b c ` into `a c `. Removing the only word empties the text, which the
                // loop condition checks before another edit.
                text.erase(begin, end - begin);
                break;
            case 1:
                text.insert(begin, word);
                break;
            default:
                // The last word has no right neighbour, so this edit then leaves the text as it
                // is. Otherwise both words are rewritten in one replacement: `a b c ` becomes `a c
                // b `.
                if (k + 1 < starts.size()) {
                    std::size_t next_end = text.find(' ', end);
                    next_end = next_end == std::string::npos ? text.size() : next_end + 1;
                    std::string next = text.substr(end, next_end - end);
                    text.replace(begin, next_end - begin, next + word);
                }
                break;
        }
    }
    return text;
}

}  // namespace fuzz_grammar
