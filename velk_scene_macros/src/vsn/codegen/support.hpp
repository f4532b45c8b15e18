#pragma once

// Small token builders shared by the generator's files.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "velk_macro_utils/token_helpers.hpp"
#include "vsn/codegen.hpp"

namespace vsn::detail {

using tokens::Delimiter;
using tokens::Group;
using tokens::Punct;
using tokens::Spacing;
using tokens::TokenTree;
using velk_macro_utils::crate_path;
using velk_macro_utils::qualified_self;
using velk_macro_utils::usize_literal;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

inline void punct(TokenStream& out, char c, Spacing spacing = Spacing::Alone) {
    out.push(Punct{c, spacing, Span::call_site()});
}
inline void ident(TokenStream& out, std::string_view text) {
    out.push(Ident(tokens::Text(text), Span::call_site()));
}
inline void group(TokenStream& out, Delimiter delimiter, TokenStream&& inner) {
    out.push(Group(delimiter, std::move(inner)));
}
// `..` or `..=`.
inline void range_op(TokenStream& out, bool inclusive) {
    punct(out, '.', Spacing::Joint);
    if (inclusive) {
        punct(out, '.', Spacing::Joint);
        punct(out, '=');
    } else {
        punct(out, '.');
    }
}
// `.into()`.
inline void into_call(TokenStream& out) {
    punct(out, '.');
    ident(out, "into");
    group(out, Delimiter::Parenthesis, {});
}

inline void compile_error(TokenStream& out, Span span, std::string message) {
    Error(span, std::move(message)).to_tokens(out);
}

// The field names of one braced list seen so far, compared by their text as
// written: a scan of a small inline table while the list is short, a hash
// set once it is long.
class FieldNames {
  public:
    // False when the name was seen before.
    bool insert(const Ident& name) {
        if (large_.empty()) {
            for (std::size_t i = 0; i < small_count_; ++i) {
                if (small_[i]->text == name.text && small_[i]->raw == name.raw) {
                    return false;
                }
            }
            if (small_count_ < kSmall) {
                small_[small_count_++] = &name;
                return true;
            }
            for (const Ident* seen : small_) {
                large_.insert(seen->written());
            }
        }
        return large_.insert(name.written()).second;
    }

  private:
    static constexpr std::size_t kSmall = 16;
    std::array<const Ident*, kSmall> small_{};
    std::size_t small_count_ = 0;
    std::unordered_set<std::string> large_;
};

// `::` whose second colon is joint as well, as in `::<` and in a `::` that
// runs into an interpolated name.
inline void colon2_joint(TokenStream& out) {
    punct(out, ':', Spacing::Joint);
    punct(out, ':', Spacing::Joint);
}

// A copy of the call site's location tuple, which every entity reference
// repeats. The tuple holds only leaves, so one level of copying is all it
// takes.
void push_location(TokenStream& out, const VsnCodegenCtx& ctx);

// `(LOCATION, INDEX, _call_id)`, with a comma after `_call_id` when
// `trailing_comma` is set: the arguments that make an entity reference.
inline void reference_args(TokenStream& out, const VsnCodegenCtx& ctx, std::size_t index,
                           bool trailing_comma) {
    TokenStream args;
    args.reserve(6);
    push_location(args, ctx);
    punct(args, ',');
    args.push(usize_literal(index));
    punct(args, ',');
    ident(args, "_call_id");
    if (trailing_comma) {
        punct(args, ',');
    }
    group(out, Delimiter::Parenthesis, std::move(args));
}

// `ECS::template::SceneEntityReference::new(LOCATION, INDEX, _call_id)`, with
// a comma after `_call_id` when `trailing_comma` is set.
inline void scene_entity_reference(TokenStream& out, const VsnCodegenCtx& ctx, std::size_t index,
                                   bool trailing_comma) {
    crate_path(out, ctx.ecs(), {"template", "SceneEntityReference", "new"});
    reference_args(out, ctx, index, trailing_comma);
}

// `M0.M1.M2`.
void push_members(TokenStream& out, const MemberPath& path);

// The literal form of a typed value with its fields rendered without
// context; what it cannot write becomes a compile error in place.
void literal_free(const VsnType& type, TokenStream& out);

}  // namespace vsn::detail
