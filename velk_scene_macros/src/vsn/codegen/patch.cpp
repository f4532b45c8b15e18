// Typed values in patch form: assignments that set, one by one, the fields
// the notation names on a value that already exists.

#include <string>
#include <unordered_set>

#include "tokens/quote.hpp"
#include "velk_macro_utils/path.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace detail {

void push_members(TokenStream& out, const MemberPath& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            punct(out, '.');
        }
        std::visit(Overloaded{
                       [&](const Ident& ident) { out.push(ident); },
                       [&](std::uint32_t index) {
                           out.push(Literal(std::to_string(index), path[i].span));
                       },
                   },
                   path[i].v);
    }
}

}  // namespace detail

namespace {

MemberPath extended(const MemberPath& path, Member member) {
    MemberPath out = path;
    out.push_back(std::move(member));
    return out;
}

MemberPath single(std::string_view name) {
    return MemberPath{Member::named(Ident(std::string(name), Span::call_site()))};
}

// `MEMBERS = VALUE;`
TokenStream assignment(const MemberPath& path, TokenStream value) {
    TokenStream out;
    push_members(out, path);
    punct(out, '=');
    out.append(std::move(value));
    punct(out, ';');
    return out;
}

}  // namespace

Result<std::vector<TokenStream>> patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                              const MemberPath& member_path, bool is_root,
                                              bool props_pass, bool allow_props) {
    if (type.enum_variant && !props_pass) {
        TokenStream value = TRY(enum_tokens(type, ctx, false));
        into_call(value);
        std::vector<TokenStream> out;
        out.push_back(assignment(member_path, std::move(value)));
        return out;
    }
    return struct_patch_tokens(type, ctx, member_path, is_root, props_pass, allow_props);
}

Result<std::vector<TokenStream>> struct_patch_tokens(const VsnType& type, VsnCodegenCtx& ctx,
                                                     const MemberPath& member_path, bool is_root,
                                                     bool props_pass, bool allow_props) {
    std::vector<TokenStream> out;
    const auto* tuple = std::get_if<VsnFields::Tuple>(&type.fields.v);
    if (tuple && props_pass) {
        // Positional fields are never props.
        return out;
    }
    if (!is_root) {
        out.push_back(tokens::quote("#scene::macro_utils::touch_type::<#t>();",
                                    {{"scene", ctx.scene()}, {"t", type.path}}));
    }
    if (const auto* named = std::get_if<VsnFields::Named>(&type.fields.v)) {
        if (named->struct_update) {
            // The base replaces the whole value, so it goes before the fields
            // although it is written after them.
            TokenStream update = TRY(to_tokens(*named->struct_update->value, ctx));
            TokenStream stmt;
            if (member_path.size() == 1) {
                punct(stmt, '*');
                push_members(stmt, member_path);
                punct(stmt, '=');
                stmt.append(std::move(update));
                punct(stmt, ';');
            } else {
                stmt = assignment(member_path, std::move(update));
            }
            out.push_back(std::move(stmt));
        }
        std::unordered_set<std::string> seen;
        const MemberPath props_path = single("__props");
        for (const VsnNamedField& field : named->fields) {
            if (field.is_prop == props_pass) {
                if (!seen.insert(field.name.written()).second) {
                    ctx.errors.emplace_back(
                        field.name.span,
                        "Duplicate field `" + field.name.written() + "` found in VSN struct");
                    continue;
                }
                Result<TokenStream> stmts =
                    to_patch_tokens(field, ctx, field.is_prop ? props_path : member_path);
                if (stmts) {
                    out.push_back(std::move(*stmts));
                } else {
                    ctx.errors.push_back(std::move(stmts.error()));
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
            Result<TokenStream> stmts = to_patch_tokens(field, ctx, member_path);
            if (stmts) {
                out.push_back(std::move(*stmts));
            } else {
                ctx.errors.push_back(std::move(stmts.error()));
            }
        }
    }
    return out;
}

namespace {

TokenStream concat(std::vector<TokenStream>&& stmts) {
    TokenStream out;
    for (TokenStream& stmt : stmts) {
        out.append(std::move(stmt));
    }
    return out;
}

}  // namespace

Result<TokenStream> to_patch_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx,
                                    const MemberPath& member_path) {
    if (field.value) {
        if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
            return concat(
                TRY(patch_tokens(typed->type, ctx, extended(member_path, Member::named(field.name)),
                                 false, false, false)));
        }
        TokenStream value = TRY(to_tokens(*field.value, ctx));
        return assignment(extended(member_path, Member::named(field.name)), std::move(value));
    }
    MemberPath path = extended(member_path, Member::named(field.name));
    if (field.is_shorthand) {
        TokenStream value;
        value.push(field.name);
        into_call(value);
        return assignment(path, std::move(value));
    }
    ctx.errors.emplace_back(field.name.span,
                            "Field `" + field.name.written() + "` is missing a value");
    TokenStream out;
    push_members(out, path);
    punct(out, ';');
    return out;
}

Result<TokenStream> to_patch_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx,
                                    const MemberPath& member_path) {
    MemberPath path = extended(member_path, Member::index(field.member, field.member_span));
    if (const auto* typed = std::get_if<VsnValue::Type>(&field.value->v)) {
        return concat(TRY(patch_tokens(typed->type, ctx, path, false, false, false)));
    }
    TokenStream value = TRY(to_tokens(*field.value, ctx));
    return assignment(path, std::move(value));
}

}  // namespace vsn
