#pragma once

// The syntax tree of the velk scene notation. The parser (vsn/parse) builds
// it, one node per grammar rule; the generator (vsn/codegen) consumes it.
// Every node owns its children; identifiers, paths, literals and token
// streams keep the spans of the user's tokens. The tree lives for one
// expansion: its vectors and boxes take their memory from the per-thread
// block cache.

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "syntax/cursor.hpp"
#include "syntax/lit.hpp"
#include "syntax/path.hpp"
#include "tokens/pool.hpp"

namespace vsn {

using syntax::Cursor;
using syntax::Error;
using syntax::Lit;
using syntax::LitStr;
using syntax::Path;
using syntax::Result;
using tokens::Ident;
using tokens::Span;
using tokens::TokenStream;

struct Vsn;
struct VsnType;
struct VsnValue;

// `..value`, the base of a struct update.
struct VsnStructUpdate {
    std::unique_ptr<VsnValue> value;

    static Result<VsnStructUpdate> parse(Cursor& input);
};

// `@name: value`, `name: value`, or the shorthand `name` / `@name`.
// is_shorthand set means value is absent; value absent with is_shorthand
// clear means `name:` was written with nothing after it.
struct VsnNamedField {
    bool is_prop = false;
    bool is_shorthand = false;
    Ident name;
    std::unique_ptr<VsnValue> value;  // null when absent

    static Result<VsnNamedField> parse(Cursor& input);
};

// One positional field: `member` is its index in the list (call-site span).
struct VsnUnnamedField {
    std::uint32_t member = 0;
    Span member_span;
    std::unique_ptr<VsnValue> value;
};

// `{ name: value, ... }`, `( value, ... )`, or no fields.
struct VsnFields {
    struct Named {
        tokens::pool::Vector<VsnNamedField> fields;
        std::optional<VsnStructUpdate> struct_update;
    };
    struct Tuple {
        tokens::pool::Vector<VsnUnnamedField> fields;
    };
    struct Empty {};
    std::variant<Named, Tuple, Empty> v;

    static Result<VsnFields> parse(Cursor& input);
};

// One element of a braced field list while it is parsed.
struct VsnNamedFieldOrStructUpdate {
    std::variant<VsnNamedField, VsnStructUpdate> v;

    static Result<VsnNamedFieldOrStructUpdate> parse(Cursor& input);
};

// A typed value: a type, an enum variant or an associated constant with its
// fields. enum_variant is present exactly when the written path was classed
// Enum or TypeConst; path is then the written path without its last segment.
struct VsnType {
    Path path;
    std::optional<Ident> enum_variant;
    VsnFields fields;

    static Result<VsnType> parse(Cursor& input);
};

// A tuple value: values inside `( )`, written without separators.
struct VsnTuple {
    tokens::pool::Vector<VsnValue> values;

    static Result<VsnTuple> parse(Cursor& input);
};

// A field value or list element.
struct VsnValue {
    struct Expression {
        TokenStream tokens;
    };
    struct Closure {
        TokenStream tokens;
    };
    struct IdentValue {  // `Ident` in the notation: a bare identifier
        Ident ident;
    };
    struct LitValue {  // `Lit`
        Lit lit;
    };
    struct Type {
        VsnType type;
    };
    struct Tuple {
        VsnTuple tuple;
    };
    struct EntityRef {
        Ident ident;
    };
    struct Range {
        std::unique_ptr<VsnValue> start;
        std::unique_ptr<VsnValue> end;
        bool inclusive = false;
    };
    // Alternatives in the notation's declared order.
    std::variant<Expression, Closure, IdentValue, LitValue, Type, Tuple, EntityRef, Range> v;

    static Result<VsnValue> parse(Cursor& input);

    // Values are boxed often (field values, range ends, update bases).
    static void* operator new(std::size_t bytes) { return tokens::pool::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        tokens::pool::deallocate(p, bytes);
    }
};

// One call argument: `[#A, #B]`, `#Name`, or any other argument as raw tokens.
struct VsnFnArg {
    struct EntityRefList {
        tokens::pool::Vector<VsnValue> values;  // every one a VsnValue::EntityRef
    };
    struct EntityRef {
        Ident ident;
    };
    struct Tokens {
        TokenStream tokens;
    };
    std::variant<EntityRefList, EntityRef, Tokens> v;

    // Reads what it recognises and leaves the rest; never fails: anything
    // that is not exactly an entity reference is the argument's tokens.
    static VsnFnArg parse(Cursor& input);
};

struct VsnFnArgs {
    tokens::pool::Vector<VsnFnArg> args;

    static Result<VsnFnArgs> parse(Cursor& input);
};

// `Type::function(args)`: path is the written path without its last
// segment, function that segment's identifier.
struct VsnConstructor {
    Path path;
    Ident function;
    VsnFnArgs args;
};

// `function(args)`.
struct VsnFnCall {
    Path path;
    VsnFnArgs args;
};

// `@function(args)`.
struct VsnSceneFn {
    Path path;
    VsnFnArgs args;
};

// A scene included with `@` or `:`.
struct VsnScene {
    struct Asset {
        LitStr path;
    };
    struct Function {
        VsnSceneFn function;
    };
    struct Type {
        VsnType type;
    };
    struct Expression {
        TokenStream tokens;
    };
    std::variant<Asset, Function, Type, Expression> v;

    static Result<VsnScene> parse(Cursor& input);
};

struct VsnSceneListItem;

// The items of a scene list and the span of every `,` used as a separator.
struct VsnSceneListItems {
    tokens::pool::Vector<VsnSceneListItem> items;
    std::vector<Span> deprecated_comma_spans;

    static Result<VsnSceneListItems> parse(Cursor& input);
};

// The content of a bracketed scene list `[ list ]`.
struct VsnSceneList {
    VsnSceneListItems items;

    static Result<VsnSceneList> parse(Cursor& input);
};

// `Relationship [ list ]`.
struct VsnRelatedSceneList {
    Path path;
    VsnSceneList scene_list;
};

// One whitespace-separated entry of an entity.
struct VsnEntry {
    struct EntityName {
        Ident ident;
    };
    struct FromTemplatePatch {
        VsnType type;
    };
    struct FromTemplateConstructor {
        VsnConstructor constructor;
        std::optional<TokenStream> dot_chain;
    };
    struct TemplatePatch {
        VsnType type;
    };
    struct TemplateConstructor {
        VsnConstructor constructor;
        std::optional<TokenStream> dot_chain;
    };
    struct Expression {
        TokenStream tokens;
    };
    struct FnCall {
        VsnFnCall call;
    };
    struct IncludeScene {
        VsnScene scene;
    };
    struct IncludeCachedScene {  // always VsnScene::Asset, always the first entry
        VsnScene scene;
    };
    struct RelatedSceneList {
        VsnRelatedSceneList related;
    };
    // Alternatives in the notation's declared order.
    std::variant<EntityName, FromTemplatePatch, FromTemplateConstructor, TemplatePatch,
                 TemplateConstructor, Expression, FnCall, IncludeScene, IncludeCachedScene,
                 RelatedSceneList>
        v;

    static Result<VsnEntry> parse(Cursor& input);
};

// One entity: its entries in source order. deprecated_paren_span is the span
// of the opening `(` when the entity was written inside parentheses.
struct Vsn {
    std::optional<Span> deprecated_paren_span;
    tokens::pool::Vector<VsnEntry> entries;

    static Result<Vsn> parse(Cursor& input);
};

// One item of a scene list: an entity, or the inner tokens of a `{ expr }`
// whose scene list is spliced in.
struct VsnSceneListItem {
    struct EntityScene {
        Vsn scene;
    };
    struct Expression {
        TokenStream tokens;
    };
    std::variant<EntityScene, Expression> v;

    static Result<VsnSceneListItem> parse(Cursor& input);
};

// The whole input of `vsn!`.
struct VsnRoot {
    Vsn vsn;

    static Result<VsnRoot> parse(Cursor& input);
};

// The whole input of `vsn_list!`.
struct VsnListRoot {
    VsnSceneListItems items;

    static Result<VsnListRoot> parse(Cursor& input);
};

}  // namespace vsn
