#pragma once

// The generator of the velk scene notation: it turns a parsed `vsn!` or
// `vsn_list!` into calls of the scene and ECS libraries.
//
// One VsnCodegenCtx serves a whole expansion, so every entity of one macro
// call shares one table of entity names, one call counter and one sequence of
// hoisted values. Problems found while generating never stop the expansion:
// they are collected in the context and emitted as compile errors inside the
// generated block, and deprecated input forms add warning blocks.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/error.hpp"
#include "tokens/quote.hpp"
#include "tokens/span.hpp"
#include "tokens/token.hpp"
#include "vsn/types.hpp"

namespace vsn {

using tokens::CallSiteInfo;
using tokens::Literal;

// The entity names of one expansion. Indices are dense, start at 0 and follow
// the order in which names are first met while generating; a reference met
// before the entity it names gets the index that entity will carry.
struct EntityRefs {
    // Lookups only; never iterated, so its order cannot reach the output.
    std::unordered_map<std::string, std::size_t> refs;
    std::size_t next_index = 0;

    // The index of `name`, entering it with the next free index if it is new.
    std::size_t get(std::string name);
};

// Values lifted out of the generated scene into `let` statements that run
// once, before the scene is built.
struct HoistedExpressions {
    std::vector<TokenStream> lets;
    std::size_t next_index = 0;

    // `_expr0`, `_expr1`, ... at the call site.
    Ident next_ident();
    // Queues `let _exprN = VALUE;` (VALUE rendered without context) and
    // returns `_exprN`.
    Ident hoist(const VsnValue& value);
};

// The generation context of one expansion.
struct VsnCodegenCtx {
    const Path& scene_path;
    const Path& ecs_path;
    // `("file", LINE usize, COLUMN usize)`, repeated by every entity reference.
    TokenStream location;
    EntityRefs& entity_refs;
    HoistedExpressions& hoisted;
    std::vector<Error> errors;
    std::vector<TokenStream> warnings;
    // The macro call as written, for the brace check; absent when the
    // compiler gave no source text.
    std::optional<std::string> source_text;

    VsnCodegenCtx(const Path& scene, const Path& ecs, TokenStream location_, EntityRefs& refs,
                  HoistedExpressions& hoisted_, std::optional<std::string> source_text_ = {});

    // The name's text and its index in this call's name table.
    std::pair<std::string, std::size_t> fixed_entity_ref(const Ident& ident);

    // Warns when the macro was invoked with `( )` or `[ ]`: rustfmt may
    // reformat the notation inside those. A call site whose text names
    // neither macro prints "Unknown macro root! ..." to standard error.
    void validate_macro_uses_braces();

    // The two crate paths as tokens, rendered once per context.
    const tokens::SharedTokens& scene() const { return scene_tokens_; }
    const tokens::SharedTokens& ecs() const { return ecs_tokens_; }

  private:
    tokens::SharedTokens scene_tokens_;
    tokens::SharedTokens ecs_tokens_;
};

// The tuple expression `("FILE", LINEusize, COLUMNusize)` of a call site.
TokenStream location_tuple(const CallSiteInfo& call_site);

// A string literal token holding `text`, escaped.
Literal string_literal(std::string_view text, Span span = Span::call_site());

// `{ #[allow(..)] fn NAME() { #[deprecated(note = NOTE)] const warning: () = ();
// let _ = warning; } }`: using the deprecated constant makes rustc's deprecation
// lint print `note` at `span`. NAME and NOTE carry the call site's span, every
// other token `span`.
TokenStream deprecation_warning(Span span, std::string_view name, std::string_view note);

// Writes any number of parts as tuples of at most 11 elements, nesting in the
// last element: one part stands alone, none give `()`.
struct AutoNestTuple {
    std::span<TokenStream> parts;  // moved out while rendering

    void to_tokens(TokenStream& out) &&;
};

// The layout of AutoNestTuple written part by part straight into `out`, for
// a number of parts known in advance: each part is written into the stream
// `next()` returns, then `finish()` closes the open tuples. No part is moved
// after it is written.
//
// Up to kMaxChained parts nest in the last element, `(FIRST_11, REST)`, one
// level per 11 parts. rustc cannot take that chain much further (its trait
// recursion limit, then its stack), so longer lists nest as a balanced tree
// instead: the parts in tuples of 11, those in tuples of 11, and so on, in
// their order, a depth that grows with the logarithm of the length. Every
// tuple still holds at most 11 elements.
class NestedTupleWriter {
  public:
    static constexpr std::size_t kMaxChained = 1000;

    NestedTupleWriter(TokenStream& out, std::size_t count);
    NestedTupleWriter(const NestedTupleWriter&) = delete;
    NestedTupleWriter& operator=(const NestedTupleWriter&) = delete;

    // The stream the next part goes to; valid until the next call.
    TokenStream& next();
    void finish();

  private:
    static constexpr std::size_t kMax = 11;
    // Where the current level writes: `out`, or the innermost open tuple.
    TokenStream& level();
    void close_flat();
    // The balanced tree: the open tuple of level `k` (0 holds parts, 1 holds
    // tuples of parts, ...), ready for one more element.
    TokenStream& tree_slot(std::size_t k);

    TokenStream& out_;
    std::size_t count_;
    std::size_t written_ = 0;
    // The chain: the contents of the `(FIRST_11, REST)` tuples still open,
    // outermost first. The tree: the open tuple of each level, lowest first.
    std::vector<TokenStream> levels_;
    // The tree: the elements in each open tuple of `levels_`.
    std::vector<std::size_t> level_sizes_;
    // The parts of the current flat tuple, when it is a group; a lone last
    // part goes straight to `level()`.
    TokenStream flat_;
    bool flat_is_group_ = false;
};

// The rendering of the two roots; the node is consumed.
template <class T>
concept VsnTokenStream = requires(T node, VsnCodegenCtx& ctx) {
    { into_tokens(std::move(node), ctx) } -> std::same_as<TokenStream>;
};

// Whole outputs of `vsn!` and `vsn_list!`.
TokenStream into_tokens(VsnRoot&& root, VsnCodegenCtx& ctx);
TokenStream into_tokens(VsnListRoot&& root, VsnCodegenCtx& ctx);

// Generation itself never fails: every problem it finds is recorded in the
// context (or, without one, written in place as a compile error). So the
// renderings below write straight into the stream that holds their output,
// which keeps each token from passing through intermediate streams.

// --- Entities and entries ---

// An entity: its parts (consecutive patches gathered into one scene
// function) as nested tuples.
void into_tokens(Vsn&& vsn, VsnCodegenCtx& ctx, TokenStream& out);
// Whether an entry is a scene of its own (a part of the entity's tuple)
// rather than statements for the entity's scene function.
inline bool is_scene_entry(const VsnEntry& entry) {
    return std::holds_alternative<VsnEntry::IncludeScene>(entry.v) ||
           std::holds_alternative<VsnEntry::IncludeCachedScene>(entry.v) ||
           std::holds_alternative<VsnEntry::RelatedSceneList>(entry.v);
}
// One entry: its statements, or its scene, appended to `out`.
void into_tokens(VsnEntry&& entry, VsnCodegenCtx& ctx, TokenStream& out);

// --- Included scenes, call arguments, scene lists ---

void into_tokens(VsnScene&& scene, VsnCodegenCtx& ctx, TokenStream& out);
void into_tokens(VsnSceneFn&& function, VsnCodegenCtx& ctx, TokenStream& out);
// `(A, B, ...)`, parentheses included.
void into_tokens(VsnFnArgs&& args, VsnCodegenCtx& ctx, TokenStream& out);
void into_tokens(VsnFnArg&& arg, VsnCodegenCtx& ctx, TokenStream& out);
// The items as nested tuples; queues one warning per comma separator.
void into_tokens(VsnSceneListItems&& items, VsnCodegenCtx& ctx, TokenStream& out);

// --- Typed values, literal form ---

// How an enum variant (or associated constant) is named: on the type as
// written, or on the type's template, through the scene library.
enum class VariantPath { AsWritten, ThroughTemplate };

// An enum variant (or associated constant) built whole.
void enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, VariantPath path, TokenStream& out);
void init_tokens(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out);
void struct_init_tokens(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out);
void to_init_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx, TokenStream& out);
void to_init_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx, TokenStream& out);
// The same as streams of their own, for callers that want one.
Result<TokenStream> enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, VariantPath path);
Result<TokenStream> init_tokens(const VsnType& type, VsnCodegenCtx& ctx);
// `..BASE`, the base rendered without context.
void to_tokens(const VsnStructUpdate& update, TokenStream& out);

// --- Typed values, patch form ---

// A member path such as `__value.size.w`: each link names one member (a
// field or a positional index) and points at the path it extends. Links
// live on the stack of the operations that walk a nested value, so a path
// costs no allocation.
struct MemberPath {
    const MemberPath* parent = nullptr;
    const Ident* name = nullptr;  // a named member, or
    std::uint32_t index = 0;      // a positional one when `name` is null
    Span index_span;

    static MemberPath root(const Ident& name) { return MemberPath{nullptr, &name}; }
    MemberPath field(const Ident& member) const { return MemberPath{this, &member}; }
    MemberPath position(std::uint32_t i, Span span) const {
        return MemberPath{this, nullptr, i, span};
    }
    // One member only.
    bool is_single() const { return parent == nullptr; }
    // `M0.M1.M2`.
    void to_tokens(TokenStream& out) const;
};

// Statements back to back, and how many there are.
struct Statements {
    TokenStream tokens;
    std::size_t count = 0;

    bool empty() const { return count == 0; }
};

// What a patch writes to: the value itself (a fetched template, the
// component of a scene component), or a value nested inside another, whose
// type is touched first so that the compiler checks it.
enum class PatchTarget { Whole, Member };

// Which fields a patch writes.
enum class PatchFields {
    // Every field but the props; a prop field is an error.
    Component,
    // The component's own fields of a scene component; its props are passed
    // over, as the props pass writes them.
    SceneComponent,
    // The prop fields of a scene component only, under `__props`.
    Props,
};

struct PatchOptions {
    PatchTarget target;
    PatchFields fields;
};

// Assignment statements that set the written fields of an existing value
// under `member_path`, appended to `out`; their number is returned.
std::size_t patch_tokens(const VsnType& type, VsnCodegenCtx& ctx, const MemberPath& member_path,
                         PatchOptions options, TokenStream& out);
std::size_t struct_patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, PatchOptions options,
                                TokenStream& out);
// The same statements as a stream of their own.
Result<Statements> patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, PatchOptions options);
// A field's statements, appended to `out`; their number is returned.
std::size_t to_patch_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out);
std::size_t to_patch_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out);

// --- Values ---

// A value where the scene is built, appended to `out`: expressions,
// closures, identifiers and tuples are hoisted, literals written in place,
// typed values in literal form, entity references resolved through the
// call's name table.
void to_tokens(const VsnValue& value, VsnCodegenCtx& ctx, TokenStream& out);
// The same as a stream of its own.
Result<TokenStream> to_tokens(const VsnValue& value, VsnCodegenCtx& ctx);
// A value from the value alone: the initialiser of a hoisted value, a
// literal, a struct-update base. What needs the context there (an entity
// reference, a problem in a typed value) becomes a compile error in place.
void to_tokens(const VsnValue& value, TokenStream& out);

}  // namespace vsn
