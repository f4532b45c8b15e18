// Typed values in patch form: assignments that set, one by one, the fields
// the notation names on a value that already exists.

#include <string>

#include "velk_macro_utils/path.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace detail {

void push_members(TokenStream& out, const MemberPath& path) {
    // The links point from the last member back to the first.
    const MemberPath* links[64];
    std::size_t depth = 0;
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

// `MEMBERS = VALUE;`
void assignment(TokenStream& out, const MemberPath& path, TokenStream value) {
    push_members(out, path);
    punct(out, '=');
    extend(out, std::move(value));
    punct(out, ';');
}

}  // namespace

Result<Statements> patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                const MemberPath& member_path, bool is_root, bool props_pass,
                                bool allow_props) {
    if (type.enum_variant && !props_pass) {
        TokenStream value = TRY(enum_tokens(type, ctx, false));
        into_call(value);
        Statements out;
        assignment(out.tokens, member_path, std::move(value));
        out.count = 1;
        return out;
    }
    return struct_patch_tokens(type, ctx, member_path, is_root, props_pass, allow_props);
}

Result<Statements> struct_patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                       const MemberPath& member_path, bool is_root, bool props_pass,
                                       bool allow_props) {
    Statements out;
    const auto* tuple = std::get_if<VsnFields::Tuple>(&type.fields.v);
    if (tuple && props_pass) {
        // Positional fields are never props.
        return out;
    }
    // About eight tokens per statement; reserving once saves the regrowth.
    if (const auto* named = std::get_if<VsnFields::Named>(&type.fields.v)) {
        out.tokens.reserve(8 * (named->fields.size() + 2));
    } else if (tuple) {
        out.tokens.reserve(8 * (tuple->fields.size() + 1));
    }
    if (!is_root) {
        // `SCENE::macro_utils::touch_type::<T>();`
        TokenStream& t = out.tokens;
        extend(t, TokenStream(ctx.scene()));
        t.push_colon2();
        ident(t, "macro_utils");
        t.push_colon2();
        ident(t, "touch_type");
        punct(t, ':', Spacing::Joint);
        punct(t, ':', Spacing::Joint);
        punct(t, '<');
        type.path.to_tokens(t);
        punct(t, '>');
        group(t, Delimiter::Parenthesis, {});
        punct(t, ';');
        ++out.count;
    }
    if (const auto* named = std::get_if<VsnFields::Named>(&type.fields.v)) {
        if (named->struct_update) {
            // The base replaces the whole value, so it goes before the fields
            // although it is written after them.
            TokenStream update = TRY(to_tokens(*named->struct_update->value, ctx));
            if (member_path.is_single()) {
                punct(out.tokens, '*');
            }
            assignment(out.tokens, member_path, std::move(update));
            ++out.count;
        }
        FieldNames seen;
        const Ident props_ident("__props", Span::call_site());
        const MemberPath props_path = MemberPath::root(props_ident);
        for (const VsnNamedField& field : named->fields) {
            if (field.is_prop == props_pass) {
                if (!seen.insert(field.name)) {
                    ctx.errors.emplace_back(
                        field.name.span,
                        "Duplicate field `" + field.name.written() + "` found in VSN struct");
                    continue;
                }
                Result<std::size_t> n = to_patch_tokens(
                    field, ctx, field.is_prop ? props_path : member_path, out.tokens);
                if (n) {
                    out.count += *n;
                } else {
                    ctx.errors.push_back(std::move(n.error()));
                }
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
            Result<std::size_t> n = to_patch_tokens(field, ctx, member_path, out.tokens);
            if (n) {
                out.count += *n;
            } else {
                ctx.errors.push_back(std::move(n.error()));
            }
        }
    }
    return out;
}

Result<std::size_t> to_patch_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx,
                                    const MemberPath& member_path, TokenStream& out) {
    const MemberPath path = member_path.field(field.name);
    if (field.value) {
        if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
            Statements stmts = TRY(patch_tokens(typed->type, ctx, path, false, false, false));
            extend(out, std::move(stmts.tokens));
            return stmts.count;
        }
        TokenStream value = TRY(to_tokens(*field.value, ctx));
        assignment(out, path, std::move(value));
        return 1;
    }
    if (field.is_shorthand) {
        TokenStream value;
        value.push(field.name);
        into_call(value);
        assignment(out, path, std::move(value));
        return 1;
    }
    ctx.errors.emplace_back(field.name.span,
                            "Field `" + field.name.written() + "` is missing a value");
    push_members(out, path);
    punct(out, ';');
    return 1;
}

Result<std::size_t> to_patch_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx,
                                    const MemberPath& member_path, TokenStream& out) {
    const MemberPath path = member_path.position(field.member, field.member_span);
    if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
        Statements stmts = TRY(patch_tokens(typed->type, ctx, path, false, false, false));
        extend(out, std::move(stmts.tokens));
        return stmts.count;
    }
    TokenStream value = TRY(to_tokens(*field.value, ctx));
    assignment(out, path, std::move(value));
    return 1;
}

}  // namespace vsn
