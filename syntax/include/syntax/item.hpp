#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.hpp"
#include "syntax/cursor.hpp"
#include "syntax/expr.hpp"
#include "syntax/generics.hpp"
#include "syntax/path.hpp"
#include "syntax/type.hpp"

namespace syntax {

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or
// nothing.
struct Visibility {
    enum class Kind { Inherited, Public, Restricted };
    Kind kind = Kind::Inherited;
    TokenStream tokens;           // as written; empty when inherited
    std::optional<Path> in_path;  // Restricted: `crate`, `self`, `super` or the path after `in`

    bool is_inherited() const { return kind == Kind::Inherited; }
    static Result<Visibility> parse(Cursor& input);
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

struct Field {
    std::vector<Attribute> attrs;
    Visibility vis;
    std::optional<Ident> ident;  // absent in a tuple struct or tuple variant
    std::optional<Punct> colon;
    Type ty;

    // `attrs vis name: Type` of a braced body.
    static Result<Field> parse_named(Cursor& input);
    // `attrs vis Type` of a parenthesized body.
    static Result<Field> parse_unnamed(Cursor& input);
    void to_tokens(TokenStream& out) const;
};

// The fields of a struct, union or variant: `{ a: A }`, `(A, B)` or none.
struct Fields {
    enum class Kind { Named, Unnamed, Unit };
    Kind kind = Kind::Unit;
    std::vector<Field> fields;
    Span open, close, whole;  // the delimiters of Named and Unnamed
    bool trailing_comma = false;

    // A `{ }` group of named fields.
    static Result<Fields> parse_named(Cursor& input);
    // A `( )` group of unnamed fields.
    static Result<Fields> parse_unnamed(Cursor& input);
    void to_tokens(TokenStream& out) const;
};

struct Variant {
    std::vector<Attribute> attrs;
    Ident ident;
    Fields fields;
    std::optional<Punct> eq;
    std::optional<Expr> discriminant;

    static Result<Variant> parse(Cursor& input);
    void to_tokens(TokenStream& out) const;
};

struct DataStruct {
    Ident struct_token;
    Fields fields;
    std::optional<Punct> semi;  // a unit or tuple struct
};

struct DataEnum {
    Ident enum_token;
    Span open, close, whole;
    std::vector<Variant> variants;
    bool trailing_comma = false;
};

struct DataUnion {
    Ident union_token;
    Fields fields;  // named
};

using Data = std::variant<DataStruct, DataEnum, DataUnion>;

// The item a derive is attached to.
struct DeriveInput {
    std::vector<Attribute> attrs;
    Visibility vis;
    Ident ident;
    Generics generics;  // with the where clause, wherever it was written
    Data data;
    // The item's first and last token, for errors about the whole item.
    Span start, end;

    static Result<DeriveInput> parse(Cursor& input);
    void to_tokens(TokenStream& out) const;
};

}  // namespace syntax
