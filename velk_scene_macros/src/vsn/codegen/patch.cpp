// Typed values in patch form: assignments that set, one by one, the fields
// the notation names on a value that already exists.

#include <string>

#include "velk_macro_utils/path.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

// A chain of member accesses, which every assignment of a patch starts
// with: written straight into place rather than through a template of its
// own, since it is the innermost loop of every patch.
void MemberPath::to_tokens(TokenStream& out) const {
    // The links point from the last member back to the first.
    const MemberPath* inline_links[64];
    // Stays empty, and so allocates nothing, unless the chain has more than 64 links.
    std::vector<const MemberPath*> deep;
    std::size_t depth = 0;
    for (const MemberPath* link = this; link != nullptr; link = link->parent) {
        ++depth;
    }
    const MemberPath** links = inline_links;
    if (depth > 64) {
        deep.resize(depth);
        links = deep.data();
    }
    // Filling from the back turns the order round: for `__value.a.b` the depth is 3, `b` goes to
    // slot 2, `a` to slot 1 and `__value` to slot 0.
    std::size_t at = depth;
    for (const MemberPath* link = this; link != nullptr; link = link->parent) {
        links[--at] = link;
    }
    for (std::size_t i = 0; i < depth; ++i) {
        if (i > 0) {
            out.push(tokens::Punct{'.', tokens::Spacing::Alone, Span::call_site()});
        }
        if (links[i]->name) {
            out.push(*links[i]->name);
        } else {
            // The index is written as bare digits, since Rust rejects a suffixed tuple index such
            // as `0usize`.
            out.push(Literal(std::to_string(links[i]->index), links[i]->index_span));
        }
    }
}

// Returns how many statements were written to `out`. Callers depend on the count: typed_entry
// takes 0 to mean that the fetched value is never mentioned and unbinds it.
std::size_t patch_tokens(const VsnType& type, VsnCodegenCtx& ctx, const MemberPath& member_path,
                         PatchOptions options, TokenStream& out) {
    // The fields of a variant cannot be assigned through a member path, so the variant replaces
    // the old value whole. In the props pass it goes on to the field loop instead, which picks out
    // the prop fields.
    if (type.enum_variant && options.fields != PatchFields::Props) {
        // Assigns without a dereference, so the path should end in a member. For a variant at the
        // root, typed_entry and scene_component write the statement themselves.
        quote_into<"#members = #variant.into();">(out, member_path, [&](TokenStream& o) {
            enum_tokens(type, ctx, VariantPath::AsWritten, o);
        });
        return 1;
    }
    return struct_patch_tokens(type, ctx, member_path, options, out);
}

Result<Statements> patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, PatchOptions options) {
    Statements out;
    out.count = patch_tokens(type, ctx, member_path, options, out.tokens);
    return out;
}

// Fields that are not written keep the value they had. With target Whole, `T { a: 1, b: 2 }` on
// `__value` gives one assignment to `__value.a` and one to `__value.b`, and returns 2.
std::size_t struct_patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, PatchOptions options,
                                TokenStream& out) {
    const bool props_pass = options.fields == PatchFields::Props;
    const auto* tuple = std::get_if<VsnFields::Tuple>(&type.fields.v);
    if (tuple && props_pass) {
        // Positional fields are never props.
        return 0;
    }
    std::size_t count = 0;
    // The field assignments name members only, so this statement is what brings the type's own
    // path into the output. It counts too: a nested `T {}` returns 1, not 0.
    if (options.target == PatchTarget::Member) {
        quote_into<"#scene::macro_utils::touch_type::< #t>();">(out, ctx.scene(), type.path);
        ++count;
    }
    if (const auto* named = std::get_if<VsnFields::Named>(&type.fields.v)) {
        if (named->struct_update) {
            // The base replaces the whole value, so it goes before the fields
            // although it is written after them.
            auto base = [&](TokenStream& o) { to_tokens(*named->struct_update->value, ctx, o); };
            // A path of one link is a binding that holds a reference, so the value behind it is
            // assigned with `*`. A longer path such as `__value.a` already names the place.
            if (member_path.is_single()) {
                quote_into<"* #members = #base;">(out, member_path, base);
            } else {
                quote_into<"#members = #base;">(out, member_path, base);
            }
            ++count;
        }
        // Covers one pass only, so a prop and an ordinary field may share a name: they are set on
        // different values.
        FieldNames seen;
        const Ident props_ident("__props", Span::call_site());
        // Props are set on the `__props` local that scene_component declares, whatever member_path
        // was passed in.
        const MemberPath props_path = MemberPath::root(props_ident);
        for (const VsnNamedField& field : named->fields) {
            // Each pass takes its own kind of field. A prop met outside the props pass is skipped
            // for SceneComponent, where scene_component has already written it, and reported for
            // Component, which has no props value to set.
            if (field.is_prop == props_pass) {
                if (!seen.insert(field.name)) {
                    ctx.errors.emplace_back(
                        field.name.span,
                        "Duplicate field `" + field.name.written() + "` found in VSN struct");
                    continue;
                }
                count += to_patch_tokens(field, ctx, field.is_prop ? props_path : member_path, out);
            } else if (field.is_prop && options.fields == PatchFields::Component) {
                // The type's path goes into the message as text, so that for a prop `a` on `Foo`
                // the advice reads `vsn! { @Foo { @a: VALUE } }`.
                std::string t = velk_macro_utils::path_to_string(type.path);
                ctx.errors.emplace_back(
                    field.name.span,
                    "Scene prop fields are not supported in normal component patches. If you "
                    "would like to set a component scene's prop field, it should be set using "
                    "\"scene component\" syntax: vsn! { @" +
                        t + " { @" + field.name.written() + ": VALUE } }");
            }
        }
    } else if (tuple) {
        for (const VsnUnnamedField& field : tuple->fields) {
            // One field can add several statements, because a typed value in it is patched member
            // by member.
            count += to_patch_tokens(field, ctx, member_path, out);
        }
    }
    return count;
}

namespace {

// A field's value: a typed value patched in place, member by member, or one
// assignment.
std::size_t patch_value(const VsnValue& value, VsnCodegenCtx& ctx, const MemberPath& path,
                        TokenStream& out) {
    // Patching in place leaves the unnamed members of the nested value alone: `a: T { b: 1 }`
    // assigns `__value.a.b` and keeps the rest of `__value.a`.
    if (const auto* typed = std::get_if<VsnValue::Type>(&value.v)) {
        return patch_tokens(typed->type, ctx, path,
                            {.target = PatchTarget::Member, .fields = PatchFields::Component}, out);
    }
    quote_into<"#members = #value;">(out, path, [&](TokenStream& o) { to_tokens(value, ctx, o); });
    return 1;
}

}  // namespace

std::size_t to_patch_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out) {
    // The new link points back to its parent instead of copying it, so it is only good while the
    // caller's path exists.
    const MemberPath path = member_path.field(field.name);
    if (field.value) {
        return patch_value(*field.value, ctx, path, out);
    }
    if (field.is_shorthand) {
        quote_into<"#members = #name.into();">(out, path, field.name);
        return 1;
    }
    ctx.errors.emplace_back(field.name.span,
                            "Field `" + field.name.written() + "` is missing a value");
    // The bare path still mentions the binding, so it has to be counted. If 0 were returned,
    // typed_entry would rename `__value` to `_` and this statement would refer to an unknown name.
    quote_into<"#members;">(out, path);
    return 1;
}

std::size_t to_patch_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out) {
    // The position comes from the field itself, not from a counter in the calling loop.
    return patch_value(*field.value, ctx, member_path.position(field.member, field.member_span),
                       out);
}

}  // namespace vsn
