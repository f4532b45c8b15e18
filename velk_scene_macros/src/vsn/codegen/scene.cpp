// Included scenes, call arguments and scene lists.

#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// A scene component: its props made by `Default` and patched field by
// field, then its scene, patched in turn when fields of the component are
// written. The props are written (and their values hoisted) before the
// component's own fields.
void scene_component(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out) {
    const Ident props_ref("__props_ref", Span::call_site());
    // Runs only when the template at the end reaches `#props`. Positional fields give no
    // statements here.
    auto props = [&](TokenStream& o) {
        patch_tokens(type, ctx, MemberPath::root(props_ref),
                     {.target = PatchTarget::Member, .fields = PatchFields::Props}, o);
    };
    auto scene_call = [&](TokenStream& o) {
        // The component's own fields: the variant for an enum variant,
        // otherwise their statements, if any.
        TokenStream patch;
        // A variant replaces the component's template whole. It is written through the template
        // type because `__value` in the patch closure is the template, not the finished component.
        if (type.enum_variant) {
            quote_into<"*__value = #variant;">(patch, [&](TokenStream& v) {
                enum_tokens(type, ctx, VariantPath::ThroughTemplate, v);
            });
        } else {
            const Ident value("__value", Span::call_site());
            // Target Whole matters for the test that follows: with Member, a touch_type statement
            // would be written even for a component without fields, and the patch would never be
            // empty.
            patch_tokens(type, ctx, MemberPath::root(value),
                         {.target = PatchTarget::Whole, .fields = PatchFields::SceneComponent},
                         patch);
            // Without fields of its own the component is just its scene, with no tuple around it
            // and no patch that does nothing.
            if (patch.empty()) {
                quote_into<"<#t as #scene::SceneComponent>::scene(__props)">(o, type.path,
                                                                             ctx.scene());
                return;
            }
        }
        // For `@Foo { @a: x, b: y }`, `a` has been set on `__props` by now, the first part hands
        // those props to the scene, and the second assigns `b` on `__value`.
        quote_into<R"((
            <#t as #scene::SceneComponent>::scene(__props),
            <#t as #scene::PatchFromTemplate>::patch(move |__value, _context| { #patch })
        ))">(o, type.path, ctx.scene(), std::move(patch));
    };
    // The block keeps `__props` and `__props_ref` local, so several scene components in one scene
    // do not collide. The scene call takes `__props` by value, so `__props_ref` must not be used
    // after `#props`, or the borrow checker would refuse the move.
    quote_into<R"({
        let mut __props = <<#t as #scene::SceneComponent>::Props as #default>::default();
        let __props_ref = &mut __props;
        #props
        #scene_call
    })">(out, type.path, ctx.scene(), velk_macro_utils::FQDefault{}, props, scene_call);
}

}  // namespace

// Consumes the scene: the tokens of an expression are moved into the output as written, without a
// wrapper, whereas a function call is put inside a SceneScope.
void into_tokens(VsnScene&& scene, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(Overloaded{
                   [&](VsnScene::Asset& a) {
                       quote_into<"#scene::CachedSceneAsset::from(#path)">(out, ctx.scene(),
                                                                           a.path.token);
                   },
                   [&](VsnScene::Function& f) { into_tokens(std::move(f.function), ctx, out); },
                   [&](VsnScene::Type& t) { scene_component(t.type, ctx, out); },
                   [&](VsnScene::Expression& e) { out.append(std::move(e.tokens)); },
               },
               scene.v);
}

// The template has no parentheses around `#args` because the argument writer supplies them, even
// for an empty list, which becomes `()`.
void into_tokens(VsnSceneFn&& function, VsnCodegenCtx& ctx, TokenStream& out) {
    quote_into<"#scene::SceneScope(#path #args)">(
        out, ctx.scene(), function.path,
        [&](TokenStream& o) { into_tokens(std::move(function.args), ctx, o); });
}

void into_tokens(VsnFnArgs&& args, VsnCodegenCtx& ctx, TokenStream& out) {
    quote_into<"(#(#args),*)">(out, each(args.args, [&](TokenStream& o, VsnFnArg& arg) {
                                   into_tokens(std::move(arg), ctx, o);
                               }));
}

void into_tokens(VsnFnArg&& arg, VsnCodegenCtx& ctx, TokenStream& out) {
    std::visit(Overloaded{
                   [&](VsnFnArg::EntityRefList& list) {
                       // A list of references becomes one Rust array argument, with each element
                       // rendered as an ordinary value in the same context.
                       quote_into<"[#(#values),*]">(
                           out, each(list.values, [&](TokenStream& o, const VsnValue& value) {
                               to_tokens(value, ctx, o);
                           }));
                   },
                   [&](VsnFnArg::EntityRef& ref) {
                       // The index is looked up by the written name, so repeated uses of a name
                       // within one macro call lead to the same entity. The `_call_id` used below
                       // is declared in the preamble, which is written when the context holds
                       // entity references; the body therefore has to be generated before the
                       // preamble is decided on.
                       const std::size_t index = ctx.entity_refs.get(ref.ident.written());
                       quote_into<R"(
                           #ecs::template::EntityTemplate::SceneEntityReference(
                               #ecs::template::SceneEntityReference::new(#location, #index, _call_id)
                           )
                       )">(out, ctx.ecs(), ctx.location, usize_literal(index));
                   },
                   [&](VsnFnArg::Tokens& t) { out.append(std::move(t.tokens)); },
               },
               arg.v);
}

// Handles the list as one tuple with a part for each item, in source order. An entity is wrapped
// in EntityScene, while an expression is appended as it stands and has to be usable as a scene
// list part by itself.
void into_tokens(VsnSceneListItems&& items, VsnCodegenCtx& ctx, TokenStream& out) {
    // All of a list's comma warnings come before those its entities raise.
    for (Span comma : items.deprecated_comma_spans) {
        ctx.warnings.push_back(deprecation_warning(
            comma, "DEPRECATED_COMMAS",
            "Comma separators (and parentheses around entities) have been deprecated in VSN. Use "
            "`--` to separate entities and remove any parentheses"));
    }
    // The writer is told the number of parts in advance, so both kinds of item below must call
    // next() exactly once.
    NestedTupleWriter tuple(out, items.items.size());
    for (VsnSceneListItem& item : items.items) {
        std::visit(
            Overloaded{
                [&](VsnSceneListItem::EntityScene& e) {
                    quote_into<"#scene::EntityScene(#entity)">(
                        tuple.next(), ctx.scene(),
                        [&](TokenStream& o) { into_tokens(std::move(e.scene), ctx, o); });
                },
                [&](VsnSceneListItem::Expression& e) { tuple.next().append(std::move(e.tokens)); },
            },
            item.v);
    }
    // Needed after the last part, and also for an empty list, where next() is never called.
    tuple.finish();
}

}  // namespace vsn
