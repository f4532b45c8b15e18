/*
 * Checks how struct, enum and union items parse, by lexing short Rust sources and comparing the
 * result as text or as spans. Sources that should parse go through parse_item, which also demands
 * that the input is used up; the error cases go through testing::run, whose string holds the
 * message and its position. Text is compared in the spaced token form, so the layout of a source
 * does not matter there, and positions are checked as line and column.
 */
#include "syntax/item.hpp"

#include <gtest/gtest.h>

#include "syntax/testing.hpp"

namespace syntax {
namespace {

using testing::describe;
using tokens::to_spaced_string;

// A parse error is recorded as a non-fatal failure and a default item is returned, so a caller's
// loop still reaches its other cases. Leftover tokens fail as well: `struct A; x` parses, but the
// cursor then stands at `x`.
DeriveInput parse_item(const TokenStream& input) {
    Cursor cursor = Cursor::over_input(input);
    auto item = DeriveInput::parse(cursor);
    if (!item) {
        ADD_FAILURE() << describe(item.error());
        return DeriveInput{};
    }
    EXPECT_TRUE(cursor.at_end());
    return std::move(*item);
}

// Goes through the node's own token output, so it tests what the node would write into generated
// code. A node that writes no tokens gives "", which is how the tables spell an absent part.
template <class T>
std::string spaced(const T& node) {
    return to_spaced_string(tokens::to_token_stream(node));
}

TEST(Generics, SplitForImpl) {
    struct Case {
        const char* source;
        const char* impl_generics;
        const char* type_generics;
        const char* where_clause;
    };
    // The impl form keeps bounds and drops defaults, and the type form keeps the bare names:
    // `const N: usize = 3` becomes `const N : usize` in the first and `N` in the second. A
    // trailing comma in the where clause is not written back, and `where` with no predicates gives
    // nothing at all.
    const Case cases[] = {
        {"struct A;", "", "", ""},
        {"struct A<> {}", "", "", ""},
        {"struct A<'a: 'b, T: Bound + ?Sized = Default, const N: usize = 3> {}",
         "< 'a : 'b , T : Bound + ? Sized , const N : usize >", "< 'a , T , N >", ""},
        // Lifetimes go first, both in the impl and in the type generics.
        {"struct A<T, 'a, const N: u8 = { 1 + 2 }, U: 'a = u8> {}",
         "< 'a , T , const N : u8 , U : 'a >", "< 'a , T , N , U >", ""},
        {"struct A<T> where T: Clone, for<'x> F: Fn(&'x T), { t: T }", "< T >", "< T >",
         "where T : Clone , for < 'x > F : Fn ( & 'x T )"},
        {"struct A<T>(T) where T: Copy;", "< T >", "< T >", "where T : Copy"},
        {"enum E<T: X> where 'a: 'b + 'c { A }", "< T : X >", "< T >", "where 'a : 'b + 'c"},
        {"struct A<#[cfg(x)] T: B> {}", "< # [ cfg ( x ) ] T : B >", "< T >", ""},
        {"struct A<T:> where {}", "< T : >", "< T >", ""},
    };
    for (const Case& c : cases) {
        TokenStream input = testing::lex(c.source);
        DeriveInput item = parse_item(input);
        SplitGenerics split = item.generics.split_for_impl();
        EXPECT_EQ(spaced(split.impl_generics), c.impl_generics) << c.source;
        EXPECT_EQ(spaced(split.type_generics), c.type_generics) << c.source;
        EXPECT_EQ(spaced(split.where_clause), c.where_clause) << c.source;
    }
}

TEST(Generics, WhereClauseCanBeExtended) {
    // std::pair deduces both members as `const char*`, which gives the elements the one common
    // type a braced list needs in a range-for. The sources cover no clause, a clause without a
    // trailing comma and one with it; the last two must give the same text, with a single comma
    // before the new predicate.
    for (const auto& [source, expected] : {
             std::pair{"struct A<T> { t: T }", "where Self : Send"},
             std::pair{"struct A<T> where T: Clone { t: T }", "where T : Clone , Self : Send"},
             std::pair{"struct A<T> where T: Clone, { t: T }", "where T : Clone , Self : Send"},
         }) {
        TokenStream input = testing::lex(source);
        DeriveInput item = parse_item(input);
        item.generics.make_where_clause().push(testing::lex("Self: Send"));
        EXPECT_EQ(spaced(item.generics.split_for_impl().where_clause), expected) << source;
    }
}

TEST(Generics, LifetimeBoundsAndSpans) {
    TokenStream input = testing::lex("struct A<'a, 'b: 'a + 'static, T> {}");
    DeriveInput item = parse_item(input);
    auto lifetimes = item.generics.lifetimes();
    // ASSERT rather than EXPECT, because the indexing below would run out of bounds on a shorter
    // list.
    ASSERT_EQ(lifetimes.size(), 2u);
    EXPECT_TRUE(lifetimes[0]->bounds.empty());
    // A lifetime's span starts at its apostrophe: in `struct A<'a` that is column 10, right after
    // the `<`.
    EXPECT_EQ(lifetimes[0]->span(), Span::lexed(1, 10));
    ASSERT_EQ(lifetimes[1]->bounds.size(), 2u);
    EXPECT_EQ(lifetimes[1]->bounds[1].ident.text, "static");
}

TEST(Generics, Errors) {
    auto run = [](const char* source) {
        return testing::run<DeriveInput>(source, DeriveInput::parse,
                                         [](const DeriveInput&) { return std::string("ok"); });
    };
    // The position is that of the token found where another was needed, here the `{` in column 12.
    // When the source simply stops, as in the next case, there is no token to point at and the
    // call site stands in.
    EXPECT_EQ(run("struct A<T {}"), "expected `,` @ 1:12");
    EXPECT_EQ(run("struct A<T"), "expected `,` @ call_site");
    EXPECT_EQ(run("struct A<1> {}"), "expected identifier @ 1:10");
    EXPECT_EQ(run("struct A<const N> {}"), "expected `:` @ 1:17");
    EXPECT_EQ(run("struct A<T> where T {}"), "expected `:` @ 1:21");
}

// A summary of the item: keyword, name, then each field or variant.
std::string summary(const DeriveInput& item) {
    std::string out = item.vis.is_inherited() ? "" : spaced(item.vis) + " ";
    // One bracket per field, in source order: `b: (u8, u8)` gives ` [0 attrs, b, ( u8 , u8 )]`. An
    // inherited visibility is left out instead of leaving an empty entry.
    auto fields = [](const Fields& f) {
        std::string s = f.kind == Fields::Kind::Named     ? "named"
                        : f.kind == Fields::Kind::Unnamed ? "unnamed"
                                                          : "unit";
        for (const Field& field : f.fields) {
            s += " [";
            s += std::to_string(field.attrs.size()) + " attrs";
            if (!field.vis.is_inherited()) {
                s += ", " + spaced(field.vis);
            }
            // Tuple fields have no name. For the others written() keeps the raw prefix, so
            // `r#type` stays `r#type`.
            if (field.ident) {
                s += ", " + field.ident->written();
            }
            s += ", " + to_spaced_string(field.ty.tokens) + "]";
        }
        return s;
    };
    if (const auto* s = std::get_if<DataStruct>(&item.data)) {
        out += "struct " + item.ident.text + " " + fields(s->fields);
    } else if (const auto* e = std::get_if<DataEnum>(&item.data)) {
        out += "enum " + item.ident.text;
        for (const Variant& v : e->variants) {
            out += " {" + v.ident.text + " " + fields(v.fields);
            if (v.discriminant) {
                out += " = " + to_spaced_string(v.discriminant->tokens);
            }
            out += "}";
        }
    } else {
        out += "union " + item.ident.text + " " + fields(std::get<DataUnion>(item.data).fields);
    }
    return out;
}

TEST(DeriveInput, Bodies) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // `pub` takes a following group only when it is a restriction: in `pub(super) u8` the group
    // belongs to the visibility, while in `pub (u8, u8)` it is the field's type. The summary omits
    // the item's own attributes, so for `#[derive(X)]` only the write-back comparison covers them.
    const Case cases[] = {
        {"struct Unit;", "struct Unit unit"},
        {"pub struct A { #[entities] pub a: Vec<u8>, b: (u8, u8), }",
         "pub struct A named [1 attrs, pub, a, Vec < u8 >] [0 attrs, b, ( u8 , u8 )]"},
        {"pub(crate) struct T(pub(super) u8, pub (u8, u8), #[relationship] Entity);",
         "pub ( crate ) struct T unnamed [0 attrs, pub ( super ), u8] [0 attrs, pub, ( u8 , u8 )] "
         "[1 attrs, Entity]"},
        {"struct V(pub(in a::b) u8, pub(self) u8);",
         "struct V unnamed [0 attrs, pub ( in a :: b ), u8] [0 attrs, pub ( self ), u8]"},
        {"struct E {}", "struct E named"},
        {"enum K { A, B(u8), C { x: u8 } = 3, D = -1, }",
         "enum K {A unit} {B unnamed [0 attrs, u8]} {C named [0 attrs, x, u8] = 3} {D unit = - 1}"},
        {"enum Empty {}", "enum Empty"},
        {"union U { a: u8, b: f32 }", "union U named [0 attrs, a, u8] [0 attrs, b, f32]"},
        {"#[derive(X)] /// doc\n struct R { r#type: u8 }", "struct R named [0 attrs, r#type, u8]"},
    };
    for (const Case& c : cases) {
        // The stream is kept in a local because it is needed again after parsing, as the expected
        // text of the write-back. That comparison includes punctuation, so the trailing commas in
        // these sources must survive.
        TokenStream input = testing::lex(c.source);
        DeriveInput item = parse_item(input);
        EXPECT_EQ(summary(item), c.expected) << c.source;
        // The item writes itself back as it was written.
        EXPECT_EQ(spaced(item), to_spaced_string(input)) << c.source;
    }
}

TEST(DeriveInput, KeepsSpans) {
    TokenStream input = testing::lex("#[a]\npub struct Foo<T> { x: T }");
    DeriveInput item = parse_item(input);
    EXPECT_EQ(item.attrs.size(), 1u);
    const auto& s = std::get<DataStruct>(item.data);
    EXPECT_EQ(s.struct_token.span, Span::lexed(2, 5));
    EXPECT_EQ(item.ident.span, Span::lexed(2, 12));
    EXPECT_EQ(s.fields.fields[0].ty.tokens[0].span(), Span::lexed(2, 24));
    Error whole = Error::spanned(tokens::to_token_stream(item), "m");
    EXPECT_EQ(whole.messages()[0].start, Span::lexed(1, 1));
    EXPECT_EQ(whole.messages()[0].end, Span::lexed(2, 26));
}

TEST(DeriveInput, StartAndEndAreTheFirstAndLastToken) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // The end is where the last token begins, or the closing delimiter when that token is a group:
    // `struct A;` ends at its `;` in column 9. Attributes and doc comments count as part of the
    // item, so they set the start.
    const Case cases[] = {
        {"struct A;", "1:1-1:9"},
        {"#[x] pub struct A { a: u8 }", "1:1-1:27"},
        {"/// doc\nstruct A(u8) where u8: Copy;", "1:1-2:28"},
        {"pub(crate) enum E { A, B }", "1:1-1:26"},
        {"union U { a: u8 }", "1:1-1:17"},
        {"struct A<T> where T: Copy { t: T }", "1:1-1:34"},
    };
    for (const Case& c : cases) {
        TokenStream input = testing::lex(c.source);
        DeriveInput item = parse_item(input);
        EXPECT_EQ(item.start.debug_string() + "-" + item.end.debug_string(), c.expected)
            << c.source;
    }
}

TEST(DeriveInput, Errors) {
    auto run = [](const char* source) {
        return testing::run<DeriveInput>(source, DeriveInput::parse,
                                         [](const DeriveInput&) { return std::string("ok"); });
    };
    EXPECT_EQ(run("fn f() {}"), "expected one of: `struct`, `enum`, `union` @ 1:1");
    EXPECT_EQ(run(""),
              "unexpected end of input, expected one of: `struct`, `enum`, `union` @ call_site");
    // `union` without a name after it is not taken as the keyword, so the error points at the word
    // itself and not at the brace.
    EXPECT_EQ(run("union {}"), "expected one of: `struct`, `enum`, `union` @ 1:1");
    EXPECT_EQ(run("struct A"),
              "unexpected end of input, expected one of: parentheses, curly braces, `;`, `where` @ "
              "call_site");
    EXPECT_EQ(run("struct A(u8)"), "expected `;` @ call_site");
    EXPECT_EQ(run("struct A<T> where T: X = 1;"), "expected curly braces or `;` @ 1:24");
    EXPECT_EQ(run("struct A { a u8 }"), "expected `:` @ 1:14");
    EXPECT_EQ(run("struct A { a: u8 b: u8 }"), "expected `,` @ 1:18");
    EXPECT_EQ(run("struct A { fn: u8 }"), "expected identifier, found keyword `fn` @ 1:12");
    // Input that ends inside a group is reported at the closing delimiter, here the `}` in column
    // 15; at the top level it is reported at the call site.
    EXPECT_EQ(run("struct A { a: }"), "unexpected end of input, expected type @ 1:15");
    EXPECT_EQ(run("enum E { A = }"), "unexpected end of input, expected expression @ 1:14");
    EXPECT_EQ(run("enum E { A B }"), "expected `,` @ 1:12");
    // DeriveInput::parse stops after the item and leaves the rest to its caller, so this is a
    // success with `x` still unread.
    EXPECT_EQ(run("struct A; x"), "ok | rest: x");
}

}  // namespace
}  // namespace syntax
