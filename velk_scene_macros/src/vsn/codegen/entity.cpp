// Entities and their entries: patches run inside the entity's scene
// function, scenes become parts of the entity's tuple.

#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// `_scene.insert_template(VALUE);`. The statements an entry makes run once
// per entry of every scene, so the hottest are written token by token.
void insert_template(TokenStream& out, TokenStream&& value) {
    ident(out, "_scene");
    punct(out, '.');
    ident(out, "insert_template");
    group(out, Delimiter::Parenthesis, std::move(value));
    punct(out, ';');
}

// `let BINDING = _scene.GETTER::<T>(_context);`
void fetch_template(TokenStream& out, std::string_view binding, std::string_view getter,
                    const Path& type) {
    ident(out, "let");
    ident(out, binding);
    punct(out, '=');
    ident(out, "_scene");
    punct(out, '.');
    ident(out, getter);
    colon2_joint(out);
    punct(out, '<');
    type.to_tokens(out);
    punct(out, '>');
    TokenStream context;
    ident(context, "_context");
    group(out, Delimiter::Parenthesis, std::move(context));
    punct(out, ';');
}

// A component (`resolve`: through its template) or a template, inserted
// whole when it is an enum variant, otherwise fetched and patched.
void typed_entry(const VsnType& type, VsnCodegenCtx& ctx, bool resolve, TokenStream& out) {
    if (type.enum_variant) {
        TokenStream value;
        enum_tokens(type, ctx, resolve, value);
        insert_template(out, std::move(value));
        return;
    }
    const Ident value_ident("__value", Span::call_site());
    std::string_view getter = resolve ? "get_or_insert_from_template" : "get_or_insert_template";
    // The statements follow the fetch directly; when there are none the
    // fetched value is not bound, so its name is replaced by `_` afterwards.
    const std::size_t binding = out.size() + 1;
    fetch_template(out, "__value", getter, type.path);
    if (patch_tokens(type, ctx, MemberPath::root(value_ident), true, false, false, out) == 0) {
        out[binding] = Ident(tokens::Text("_"), Span::call_site());
    }
}

// `SCENE::SceneFunction(move |_context, _scene| { STMTS })`
void scene_function(TokenStream& out, const VsnCodegenCtx& ctx, TokenStream&& stmts) {
    TokenStream closure;
    closure.reserve(7);
    ident(closure, "move");
    punct(closure, '|');
    ident(closure, "_context");
    punct(closure, ',');
    ident(closure, "_scene");
    punct(closure, '|');
    group(closure, Delimiter::Brace, std::move(stmts));
    crate_path(out, ctx.scene(), {"SceneFunction"});
    group(out, Delimiter::Parenthesis, std::move(closure));
}

}  // namespace

bool is_scene_entry(const VsnEntry& entry) {
    return std::holds_alternative<VsnEntry::IncludeScene>(entry.v) ||
           std::holds_alternative<VsnEntry::IncludeCachedScene>(entry.v) ||
           std::holds_alternative<VsnEntry::RelatedSceneList>(entry.v);
}

void into_tokens(VsnEntry&& entry, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(
        Overloaded{
            [&](VsnEntry::EntityName& e) {
                // `SCENE::NameEntityReference {
                //     name: ECS::name::Name(TEXT.into()),
                //     reference: ECS::template::SceneEntityReference::new(LOCATION, INDEX,
                //     _call_id,) }.resolve_inline(_context, _scene);`
                auto [text, index] = ctx.fixed_entity_ref(e.ident);
                TokenStream name;
                name.push(string_literal(text));
                into_call(name);
                TokenStream fields;
                ident(fields, "name");
                punct(fields, ':');
                crate_path(fields, ctx.ecs(), {"name", "Name"});
                group(fields, Delimiter::Parenthesis, std::move(name));
                punct(fields, ',');
                ident(fields, "reference");
                punct(fields, ':');
                scene_entity_reference(fields, ctx, index, true);
                crate_path(out, ctx.scene(), {"NameEntityReference"});
                group(out, Delimiter::Brace, std::move(fields));
                punct(out, '.');
                ident(out, "resolve_inline");
                TokenStream args;
                ident(args, "_context");
                punct(args, ',');
                ident(args, "_scene");
                group(out, Delimiter::Parenthesis, std::move(args));
                punct(out, ';');
            },
            [&](VsnEntry::FromTemplatePatch& e) { typed_entry(e.type, ctx, true, out); },
            [&](VsnEntry::FromTemplateConstructor& e) {
                // `_scene.insert_template(<P as ECS::template::FromTemplate>::Template::FUNC
                // ARGS CHAIN);`
                TokenStream value;
                qualified_self(value, e.constructor.path, ctx.ecs(), {"template", "FromTemplate"});
                value.push_colon2();
                ident(value, "Template");
                colon2_joint(value);
                value.push(std::move(e.constructor.function));
                into_tokens(std::move(e.constructor.args), ctx, value);
                if (e.dot_chain) {
                    value.append(std::move(*e.dot_chain));
                }
                insert_template(out, std::move(value));
            },
            [&](VsnEntry::TemplatePatch& e) { typed_entry(e.type, ctx, false, out); },
            [&](VsnEntry::TemplateConstructor& e) {
                // `_scene.insert_template::<P>(P::FUNC ARGS CHAIN);`
                TokenStream value;
                e.constructor.path.to_tokens(value);
                colon2_joint(value);
                value.push(std::move(e.constructor.function));
                into_tokens(std::move(e.constructor.args), ctx, value);
                if (e.dot_chain) {
                    value.append(std::move(*e.dot_chain));
                }
                ident(out, "_scene");
                punct(out, '.');
                ident(out, "insert_template");
                colon2_joint(out);
                punct(out, '<', Spacing::Joint);
                e.constructor.path.to_tokens(out);
                punct(out, '>');
                group(out, Delimiter::Parenthesis, std::move(value));
                punct(out, ';');
            },
            [&](VsnEntry::Expression& e) { insert_template(out, std::move(e.tokens)); },
            [&](VsnEntry::FnCall& e) {
                TokenStream call = tokens::to_token_stream(e.call.path);
                into_tokens(std::move(e.call.args), ctx, call);
                insert_template(out, std::move(call));
            },
            [&](VsnEntry::IncludeScene& e) { into_tokens(std::move(e.scene), ctx, out); },
            [&](VsnEntry::IncludeCachedScene& e) { into_tokens(std::move(e.scene), ctx, out); },
            [&](VsnEntry::RelatedSceneList& e) {
                // `SCENE::RelatedScenes::<P>::new(LIST)`
                TokenStream list;
                into_tokens(std::move(e.related.scene_list.items), ctx, list);
                crate_path(out, ctx.scene(), {"RelatedScenes"});
                colon2_joint(out);
                punct(out, '<', Spacing::Joint);
                e.related.path.to_tokens(out);
                punct(out, '>', Spacing::Joint);
                out.push_colon2();
                ident(out, "new");
                group(out, Delimiter::Parenthesis, std::move(list));
            },
        },
        entry.v);
}

// About the number of trees one statement of a scene function's block takes
// at the block's top level (a fetch and its field assignments, an insert).
constexpr std::size_t kTreesPerStatement = 24;

void into_tokens(Vsn&& vsn, VsnCodegenCtx& ctx, TokenStream& out) {
    // The parts: every scene entry, and every run of patches between them.
    std::size_t part_count = 0;
    bool in_run = false;
    for (const VsnEntry& entry : vsn.entries) {
        if (is_scene_entry(entry)) {
            ++part_count;
            in_run = false;
        } else if (!in_run) {
            ++part_count;
            in_run = true;
        }
    }
    NestedTupleWriter parts(out, part_count);
    TokenStream pending;
    bool has_pending = false;
    auto flush = [&] {
        if (has_pending) {
            scene_function(parts.next(), ctx, std::move(pending));
            pending.clear();
            has_pending = false;
        }
    };
    const std::size_t count = vsn.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        VsnEntry& entry = vsn.entries[i];
        if (is_scene_entry(entry)) {
            flush();
            into_tokens(std::move(entry), ctx, parts.next());
            continue;
        }
        if (!has_pending) {
            // Room for the whole run of statements up front, rather than
            // growing (and copying) the block as each statement is added.
            std::size_t run = 1;
            while (i + run < count && !is_scene_entry(vsn.entries[i + run])) {
                ++run;
            }
            pending.reserve(kTreesPerStatement * run);
        }
        into_tokens(std::move(entry), ctx, pending);
        has_pending = true;
    }
    flush();
    parts.finish();
    if (vsn.deprecated_paren_span) {
        ctx.warnings.push_back(deprecation_warning(
            *vsn.deprecated_paren_span, "DEPRECATED_PARENTHESES",
            "Parentheses around entities (and comma separators) have been deprecated in VSN. "
            "Remove the parentheses and use `--` to separate entities"));
    }
}

}  // namespace vsn
