#pragma once

// Small token builders shared by the generator's files.

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vsn/codegen.hpp"

namespace vsn::detail {

using tokens::Delimiter;
using tokens::Group;
using tokens::Punct;
using tokens::Spacing;
using tokens::TokenTree;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Moves the trees of `in` to the end of `out`, growing `out` geometrically
// so that many appends to one stream stay linear.
inline void extend(TokenStream& out, TokenStream&& in) {
    TokenStream::Trees& dst = out.trees();
    TokenStream::Trees& src = in.trees();
    if (dst.empty()) {
        std::swap(dst, src);
    } else {
        dst.insert(dst.end(), std::make_move_iterator(src.begin()),
                   std::make_move_iterator(src.end()));
    }
    in.clear();
}

// Room for `n` more trees, growing geometrically so that repeated calls on
// one stream stay linear.
inline void reserve_more(TokenStream& out, std::size_t n) {
    TokenStream::Trees& trees = out.trees();
    if (trees.capacity() < trees.size() + n) {
        trees.reserve(std::max(trees.size() + n, 2 * trees.capacity()));
    }
}

inline void punct(TokenStream& out, char c, Spacing spacing = Spacing::Alone) {
    out.push(Punct{c, spacing, Span::call_site()});
}
inline void ident(TokenStream& out, std::string_view text) {
    out.push(Ident(tokens::Text(text), Span::call_site()));
}
inline void group(TokenStream& out, Delimiter delimiter, TokenStream inner) {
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

// `0usize`, `1usize`, ...
inline Literal usize_literal(std::size_t n) {
    return Literal(std::to_string(n) + "usize", Span::call_site());
}

inline void compile_error(TokenStream& out, Span span, std::string message) {
    Error(span, std::move(message)).to_tokens(out);
}

// The field names of one braced list seen so far, compared by their text as
// written: a scan while the list is short, a hash set once it is long.
class FieldNames {
  public:
    // False when the name was seen before.
    bool insert(const Ident& name) {
        if (large_.empty()) {
            for (const Ident* seen : small_) {
                if (seen->text == name.text && seen->raw == name.raw) {
                    return false;
                }
            }
            if (small_.size() < kSmall) {
                small_.push_back(&name);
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
    std::vector<const Ident*> small_;
    std::unordered_set<std::string> large_;
};

// `CRATE::S0::S1...`: a crate path (the scene or ECS path) and segments.
inline void crate_path(TokenStream& out, const TokenStream& crate,
                       std::initializer_list<std::string_view> segments) {
    reserve_more(out, crate.size() + 3 * segments.size() + 2);
    out.append(crate);
    for (std::string_view segment : segments) {
        out.push_colon2();
        ident(out, segment);
    }
}

// `ECS::template::SceneEntityReference::new(LOCATION, INDEX, _call_id)`, with
// a comma after `_call_id` when `trailing_comma` is set.
inline void scene_entity_reference(TokenStream& out, const VsnCodegenCtx& ctx, std::size_t index,
                                   bool trailing_comma) {
    crate_path(out, ctx.ecs(), {"template", "SceneEntityReference", "new"});
    TokenStream args;
    args.reserve(6);
    args.append(ctx.location);
    punct(args, ',');
    args.push(usize_literal(index));
    punct(args, ',');
    ident(args, "_call_id");
    if (trailing_comma) {
        punct(args, ',');
    }
    group(out, Delimiter::Parenthesis, std::move(args));
}

// `M0.M1.M2`.
void push_members(TokenStream& out, const MemberPath& path);

// The literal form of a typed value with its fields rendered without
// context; what it cannot write becomes a compile error in place.
void literal_free(const VsnType& type, TokenStream& out);

}  // namespace vsn::detail
