// Entities and their entries: patches run inside the entity's scene
// function, scenes become parts of the entity's tuple.

#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// A value inserted whole into the entity's scene.
template <class Value>
void insert_template(TokenStream& out, Value&& value) {
    quote_into<"_scene.insert_template(#value);">(out, std::forward<Value>(value));
}

// A component (through its template) or a template, inserted whole when it
// is an enum variant, otherwise fetched and patched.
void typed_entry(const VsnType& type, VsnCodegenCtx& ctx, VariantPath path, TokenStream& out) {
    if (type.enum_variant) {
        insert_template(out, [&](TokenStream& o) { enum_tokens(type, ctx, path, o); });
        return;
    }
    // The statements follow the fetch directly; when there are none the
    // fetched value is not bound, so its name becomes `_` afterwards.
    const std::size_t binding = out.size() + 1;
    if (path == VariantPath::ThroughTemplate) {
        quote_into<"let __value = _scene.get_or_insert_from_template::< #t>(_context);">(out,
                                                                                         type.path);
    } else {
        quote_into<"let __value = _scene.get_or_insert_template::< #t>(_context);">(out, type.path);
    }
    const Ident value("__value", Span::call_site());
    if (patch_tokens(type, ctx, MemberPath::root(value),
                     {.target = PatchTarget::Whole, .fields = PatchFields::Component}, out) == 0) {
        out[binding] = Ident(tokens::Text("_"), Span::call_site());
    }
}

void scene_function(TokenStream& out, const VsnCodegenCtx& ctx, TokenStream&& stmts) {
    quote_into<"#scene::SceneFunction(move |_context, _scene| { #stmts })">(out, ctx.scene(),
                                                                            std::move(stmts));
}

}  // namespace

void into_tokens(VsnEntry&& entry, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(
        Overloaded{
            [&](VsnEntry::EntityName& e) {
                auto [text, index] = ctx.fixed_entity_ref(e.ident);
                quote_into<R"(
                    #scene::NameEntityReference {
                        name: #ecs::name::Name(#text.into()),
                        reference: #ecs::template::SceneEntityReference::new(#location, #index, _call_id,)
                    }.resolve_inline(_context, _scene);
                )">(out, ctx.scene(), ctx.ecs(), string_literal(text), ctx.location,
                    usize_literal(index));
            },
            [&](VsnEntry::FromTemplatePatch& e) {
                typed_entry(e.type, ctx, VariantPath::ThroughTemplate, out);
            },
            [&](VsnEntry::FromTemplateConstructor& e) {
                VsnConstructor& c = e.constructor;
                quote_into<R"(
                    _scene.insert_template(
                        <#t as #ecs::template::FromTemplate>::Template::#function #args #chain
                    );
                )">(
                    out, c.path, ctx.ecs(), std::move(c.function),
                    [&](TokenStream& o) { into_tokens(std::move(c.args), ctx, o); },
                    std::move(e.dot_chain));
            },
            [&](VsnEntry::TemplatePatch& e) {
                typed_entry(e.type, ctx, VariantPath::AsWritten, out);
            },
            [&](VsnEntry::TemplateConstructor& e) {
                VsnConstructor& c = e.constructor;
                quote_into<"_scene.insert_template::<#t>(#t::#function #args #chain);">(
                    out, c.path, std::move(c.function),
                    [&](TokenStream& o) { into_tokens(std::move(c.args), ctx, o); },
                    std::move(e.dot_chain));
            },
            [&](VsnEntry::Expression& e) { insert_template(out, std::move(e.tokens)); },
            [&](VsnEntry::FnCall& e) {
                quote_into<"_scene.insert_template(#path #args);">(
                    out, e.call.path,
                    [&](TokenStream& o) { into_tokens(std::move(e.call.args), ctx, o); });
            },
            [&](VsnEntry::IncludeScene& e) { into_tokens(std::move(e.scene), ctx, out); },
            [&](VsnEntry::IncludeCachedScene& e) { into_tokens(std::move(e.scene), ctx, out); },
            [&](VsnEntry::RelatedSceneList& e) {
                quote_into<"#scene::RelatedScenes::<#t>::new(#list)">(
                    out, ctx.scene(), e.related.path, [&](TokenStream& o) {
                        into_tokens(std::move(e.related.scene_list.items), ctx, o);
                    });
            },
        },
        entry.v);
}

// About the number of trees one statement of a scene function's block takes
// at the block's top level (a fetch and its field assignments, an insert).
constexpr std::size_t kTreesPerStatement = 24;

// Each fetch binds `__value` anew, and every `let` opens a scope inside the
// one before it; rustc's debug info cannot take many thousands of those
// nested in one block. A run of patches longer than this gives each entry's
// statements a block of their own, so the scopes stand side by side.
constexpr std::size_t kMaxUnbracedRun = 1000;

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
    bool brace_each = false;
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
            brace_each = run > kMaxUnbracedRun;
            pending.reserve(brace_each ? run : kTreesPerStatement * run);
        }
        if (brace_each) {
            quote_into<"{ #entry }">(
                pending, [&](TokenStream& o) { into_tokens(std::move(entry), ctx, o); });
        } else {
            into_tokens(std::move(entry), ctx, pending);
        }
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
