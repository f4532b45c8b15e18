// Typed values in patch form: assignments that set, one by one, the fields
// the notation names on a value that already exists.

#include <string>

#include "velk_macro_utils/path.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace detail {

// Writes assignments that change only the named parts of an existing value, addressing each part
// by a `MemberPath` such as `__value.a.0`. `patch_tokens` assigns an enum variant whole and hands
// the rest to `struct_patch_tokens`, which goes through the fields with `to_patch_tokens`; a typed
// field value leads back to `patch_tokens` with a longer path. The functions return the number of
// statements written, so a caller can tell whether there was anything to patch. A scene component
// is rendered in two passes over the same type, one for its `@` props and one for its other
// fields, selected by `props_pass`.
void push_members(TokenStream& out, const MemberPath& path) {
    // The links point from the last member back to the first.
    const MemberPath* links[64];
    std::size_t depth = 0;
    // Takes links beyond the 64 nearest the last member, so usual paths need no allocation. For 66
    // links, `deep[1]` is the first member and `deep[0]` the second, which is why `deep` is
    // written out before `links`, both from the back.
    std::vector<const MemberPath*> deep;
    for (const MemberPath* link = &path; link != nullptr; link = link->parent) {
        if (depth < 64) {
            links[depth++] = link;
        } else {
            deep.push_back(link);
        }
    }
    auto write = [&](const MemberPath& link, bool first) {
        if (!first) {
            punct(out, '.');
        }
        if (link.name) {
            out.push(*link.name);
        } else {
            // The index is a plain `0`, not `0usize`, because Rust rejects a suffix on a tuple
            // index.
            out.push(Literal(std::to_string(link.index), link.index_span));
        }
    };
    bool first = true;
    for (std::size_t i = deep.size(); i-- > 0;) {
        write(*deep[i], first);
        first = false;
    }
    for (std::size_t i = depth; i-- > 0;) {
        write(*links[i], first);
        first = false;
    }
}

}  // namespace detail

namespace {

// `MEMBERS = `: the start of an assignment; the value and its `;` follow.
void assign_to(TokenStream& out, const MemberPath& path) {
    push_members(out, path);
    punct(out, '=');
}

}  // namespace

std::size_t patch_tokens(const VsnType& type, VsnCodegenCtx& ctx, const MemberPath& member_path,
                         bool is_root, bool props_pass, bool allow_props, TokenStream& out) {
    // A variant cannot be set field by field, as the existing value may hold another one. In the
    // props pass the variant is passed over, and only the `@` fields are of interest.
    if (type.enum_variant && !props_pass) {
        // `MEMBERS = VARIANT.into();`
        assign_to(out, member_path);
        enum_tokens(type, ctx, false, out);
        into_call(out);
        punct(out, ';');
        return 1;
    }
    return struct_patch_tokens(type, ctx, member_path, is_root, props_pass, allow_props, out);
}

Result<Statements> patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, bool is_root, bool props_pass,
                                bool allow_props) {
    Statements out;
    out.count = patch_tokens(type, ctx, member_path, is_root, props_pass, allow_props, out.tokens);
    return out;
}

std::size_t struct_patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, bool is_root, bool props_pass,
                                bool allow_props, TokenStream& out) {
    const auto* tuple = std::get_if<VsnFields::Tuple>(&type.fields.v);
    if (tuple && props_pass) {
        // Positional fields are never props.
        return 0;
    }
    std::size_t count = 0;
    // This statement counts too, so a nested `T` without fields returns 1 although it assigns
    // nothing and leaves the member as it was. Only a root call can return 0 for a value that is
    // not a tuple.
    if (!is_root) {
        // `SCENE::macro_utils::touch_type::<T>();`
        crate_path(out, ctx.scene(), {"macro_utils", "touch_type"});
        colon2_joint(out);
        punct(out, '<');
        type.path.to_tokens(out);
        punct(out, '>');
        group(out, Delimiter::Parenthesis, {});
        punct(out, ';');
        ++count;
    }
    if (const auto* named = std::get_if<VsnFields::Named>(&type.fields.v)) {
        if (named->struct_update) {
            // The base replaces the whole value, so it goes before the fields
            // although it is written after them.
            if (member_path.is_single()) {
                // A root such as `__value` or `__props_ref` is a reference, so replacing what it
                // points to needs the `*`. For a longer path, Rust's member access dereferences by
                // itself.
                punct(out, '*');
            }
            assign_to(out, member_path);
            to_tokens(*named->struct_update->value, ctx, out);
            punct(out, ';');
            ++count;
        }
        FieldNames seen;
        const Ident props_ident("__props", Span::call_site());
        // Props are assigned through `__props` whatever `member_path` is, so the generated code
        // around them must declare that variable, as `scene_component` does.
        const MemberPath props_path = MemberPath::root(props_ident);
        for (const VsnNamedField& field : named->fields) {
            // Each pass takes its own kind of field and checks duplicates among those alone, so
            // `a` and `@a` may stand side by side.
            if (field.is_prop == props_pass) {
                if (!seen.insert(field.name)) {
                    ctx.errors.emplace_back(
                        field.name.span,
                        "Duplicate field `" + field.name.written() + "` found in VSN struct");
                    continue;
                }
                count += to_patch_tokens(field, ctx, field.is_prop ? props_path : member_path, out);
            } else if (field.is_prop && !props_pass && !allow_props) {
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
            count += to_patch_tokens(field, ctx, member_path, out);
        }
    }
    return count;
}

std::size_t to_patch_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out) {
    // `push_members` follows the parent pointers, so each link must stay alive until the
    // statements below it are written.
    const MemberPath path = member_path.field(field.name);
    if (field.value) {
        if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
            // Nested values are patched in place: `a: B { c: V }` gives the `touch_type` call and
            // `M.a.c = V;`, two statements, and the other fields of `a` keep their values. As
            // `allow_props` is false, an `@` field in here is an error.
            return patch_tokens(typed->type, ctx, path, false, false, false, out);
        }
        assign_to(out, path);
        to_tokens(*field.value, ctx, out);
        punct(out, ';');
        return 1;
    }
    if (field.is_shorthand) {
        // `MEMBERS = NAME.into();`
        assign_to(out, path);
        out.push(field.name);
        into_call(out);
        punct(out, ';');
        return 1;
    }
    ctx.errors.emplace_back(field.name.span,
                            "Field `" + field.name.written() + "` is missing a value");
    // Leaves `M.a;`, a complete statement that still names the member, and counts it like the
    // others.
    push_members(out, path);
    punct(out, ';');
    return 1;
}

std::size_t to_patch_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx,
                            const MemberPath& member_path, TokenStream& out) {
    // The position comes from the parsed field, not from a loop counter, so it decides which
    // member is assigned.
    const MemberPath path = member_path.position(field.member, field.member_span);
    if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
        return patch_tokens(typed->type, ctx, path, false, false, false, out);
    }
    assign_to(out, path);
    to_tokens(*field.value, ctx, out);
    punct(out, ';');
    return 1;
}

}  // namespace vsn
