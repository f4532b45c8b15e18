// Typed values in literal form: one expression that builds the whole value.

#include <string>

#include "tokens/quote.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// Turns a parsed typed value into one Rust expression: a variant, a constructor call, a bare path,
// or a block that builds a struct with named fields. `LiteralWriter` does the work in two modes,
// chosen by whether it holds a generation context. The free functions that take a context wrap it
// for one call, and their problems land in `ctx.errors`; `literal_free` runs it without one and
// writes the collected problems ahead of the value. In both modes the fields pass through
// `named_item` or `unnamed_item`, which end each one with a comma, so items can simply be written
// one after another.
constexpr std::string_view kNoContextHint =
    " inside a tuple or a struct update base; write this value as a Rust expression inside `{ "
    "}` instead";

// Writes typed values in literal form, either with the generation context
// (field values hoisted and resolved, problems recorded in the context) or
// without it (field values rendered alone, problems written in place).
class LiteralWriter {
  public:
    // A null `ctx` selects the mode without context. The pointer is only borrowed, so the context
    // must outlive the writer.
    explicit LiteralWriter(VsnCodegenCtx* ctx) : ctx_(ctx) {}

    // `type.enum_variant` must be set, since it is dereferenced without a test. `resolve` also
    // needs a context, because that branch reads the scene and ECS paths from it; `init_tokens`
    // passes false, which is what lets `literal_free` come through here with none.
    void enum_tokens(const VsnType& type, bool resolve, TokenStream& out) {
        if (resolve) {
            // `SCENE::macro_utils::PathResolveHelper::<<T as
            // ECS::template::FromTemplate>::Template>`
            crate_path(out, ctx_->scene(), {"macro_utils", "PathResolveHelper"});
            // Both colons are joint because a `<` follows directly, giving `::<<T as ..`.
            colon2_joint(out);
            punct(out, '<', Spacing::Joint);
            qualified_self(out, type.path, ctx_->ecs(), {"template", "FromTemplate"});
            out.push_colon2();
            ident(out, "Template");
            punct(out, '>');
        } else {
            type.path.to_tokens(out);
        }
        out.push_colon2();
        out.push(*type.enum_variant);
        std::visit(Overloaded{
                       [&](const VsnFields::Named& named) {
                           // A base after the fields is reported and left out of the output, but
                           // the fields are still written, so problems in them are found in the
                           // same run.
                           if (named.struct_update) {
                               report(Error(type.enum_variant->span,
                                            "Struct update syntax is not supported in enums"));
                           }
                           TokenStream items;
                           named_items(named, "VSN enum variant", items);
                           group(out, Delimiter::Brace, std::move(items));
                       },
                       [&](const VsnFields::Tuple& tuple) {
                           TokenStream items;
                           unnamed_items(tuple, items);
                           group(out, Delimiter::Parenthesis, std::move(items));
                       },
                       [&](const VsnFields::Empty&) {},
                   },
                   type.fields.v);
    }

    // Does not look at `enum_variant`; the caller must already have ruled a variant out. For a
    // shorthand field, `T { a }` becomes `{ #[allow(..)] let value = T { a: a.into(),
    // ..DEFAULT::default() }; value }`.
    void struct_init_tokens(const VsnType& type, TokenStream& out) {
        std::visit(Overloaded{
                       [&](const VsnFields::Named& named) {
                           TokenStream items;
                           named_items(named, "VSN struct", items);
                           if (named.struct_update) {
                               // This overload writes the `..` itself and renders the base without
                               // context, even when the writer has one.
                               to_tokens(*named.struct_update, items);
                           } else {
                               // Without a written base, the fields left out come from `Default`,
                               // so the type must implement it. The `..` is written even when
                               // every field is named, and the lint attribute below keeps that
                               // from raising a warning. The `let` gives the attribute a statement
                               // to stand on.
                               range_op(items, false);
                               velk_macro_utils::FQDefault{}.to_tokens(items);
                               items.push_colon2();
                               ident(items, "default");
                               group(items, Delimiter::Parenthesis, {});
                           }
                           tokens::quote_into(out,
                                              "{ #[allow(clippy::needless_update)] let value = "
                                              "#t { #items }; value }",
                                              {{"t", type.path}, {"items", std::move(items)}});
                       },
                       [&](const VsnFields::Tuple& tuple) {
                           // Tuple structs get no default filling: Rust accepts the call only when
                           // every position is given.
                           type.path.to_tokens(out);
                           TokenStream items;
                           unnamed_items(tuple, items);
                           group(out, Delimiter::Parenthesis, std::move(items));
                       },
                       [&](const VsnFields::Empty&) { type.path.to_tokens(out); },
                   },
                   type.fields.v);
    }

    void init_tokens(const VsnType& type, TokenStream& out) {
        if (type.enum_variant) {
            enum_tokens(type, false, out);
        } else {
            struct_init_tokens(type, out);
        }
    }

    // Writes `name: VALUE,` for a field with a value and `name: name.into(),` for a shorthand one.
    // A field with neither is a problem, but still leaves an item behind, so the list around it
    // stays well formed.
    void named_item(const VsnNamedField& field, TokenStream& out) {
        out.push(field.name);
        if (field.value) {
            punct(out, ':');
            value(*field.value, out);
        } else if (field.is_shorthand) {
            punct(out, ':');
            // The name appears twice because Rust's own shorthand, `name,`, would leave no place
            // for the `.into()` conversion.
            out.push(field.name);
            into_call(out);
        } else {
            std::string message = "Field `" + field.name.written() + "` is missing a value";
            if (ctx_) {
                // The root output writes the recorded errors before the body, so compilation fails
                // whatever the bare `name,` left here would mean.
                ctx_->errors.emplace_back(field.name.span, std::move(message));
            } else {
                // `name,` would read a variable of that name; without a place
                // to record the problem it is written where the value goes.
                punct(out, ':');
                compile_error(out, field.name.span, std::move(message));
            }
        }
        punct(out, ',');
    }

    // Only the order of the calls places a positional field, as no index is written. `field.value`
    // must be set; unlike a named field, there is no case for a missing value.
    void unnamed_item(const VsnUnnamedField& field, TokenStream& out) {
        value(*field.value, out);
        punct(out, ',');
    }

    // Problems found without a context, as compile errors to write in place.
    std::vector<Error>& in_place_errors() { return in_place_; }

  private:
    // The two overloads are the whole difference between the modes for a field's value: the first
    // may add hoisted statements and errors to the context, the second can only write to `out`.
    void value(const VsnValue& v, TokenStream& out) {
        if (ctx_) {
            to_tokens(v, *ctx_, out);
        } else {
            to_tokens(v, out);
        }
    }

    void report(Error error) {
        if (ctx_) {
            ctx_->errors.push_back(std::move(error));
        } else {
            in_place_.push_back(std::move(error));
        }
    }

    // The first field of a name wins: for `{ a: X, a: Y }` only `a: X` is written and the second
    // `a` is reported. `what` names the kind of list in the message. `seen` keeps pointers to the
    // names, which is sound because `named.fields` is not changed during the loop.
    void named_items(const VsnFields::Named& named, std::string_view what, TokenStream& out) {
        FieldNames seen;
        for (const VsnNamedField& field : named.fields) {
            if (!seen.insert(field.name)) {
                std::string message =
                    "Duplicate field `" + field.name.written() + "` found in " + std::string(what);
                if (!ctx_) {
                    // Without a context the message also says where the value stands and how to
                    // write it instead, as the surrounding tuple or base is what took the context
                    // away.
                    message += kNoContextHint;
                }
                report(Error(field.name.span, std::move(message)));
                // Skipping the item keeps Rust from adding its own error about a field given
                // twice. Problems inside the skipped value are not reported.
                continue;
            }
            named_item(field, out);
        }
    }

    void unnamed_items(const VsnFields::Tuple& tuple, TokenStream& out) {
        for (const VsnUnnamedField& field : tuple.fields) {
            unnamed_item(field, out);
        }
    }

    VsnCodegenCtx* ctx_;
    // Stays empty while `ctx_` is set, so the wrappers below can drop their writer without losing
    // an error.
    std::vector<Error> in_place_;
};

}  // namespace

void enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, bool resolve, TokenStream& out) {
    LiteralWriter(&ctx).enum_tokens(type, resolve, out);
}

void init_tokens(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out) {
    LiteralWriter(&ctx).init_tokens(type, out);
}

void struct_init_tokens(const VsnType& type, VsnCodegenCtx& ctx, TokenStream& out) {
    LiteralWriter(&ctx).struct_init_tokens(type, out);
}

void to_init_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx, TokenStream& out) {
    LiteralWriter(&ctx).named_item(field, out);
}

void to_init_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx, TokenStream& out) {
    LiteralWriter(&ctx).unnamed_item(field, out);
}

// The result holds tokens even when problems were found; callers must look at `ctx.errors` to
// learn of them.
Result<TokenStream> enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, bool resolve) {
    TokenStream out;
    enum_tokens(type, ctx, resolve, out);
    return out;
}

Result<TokenStream> init_tokens(const VsnType& type, VsnCodegenCtx& ctx) {
    TokenStream out;
    init_tokens(type, ctx, out);
    return out;
}

// Must come last inside the braces, after the comma of the last field: Rust allows nothing behind
// the base, not even a comma.
void to_tokens(const VsnStructUpdate& update, TokenStream& out) {
    range_op(out, false);
    to_tokens(*update.value, out);
}

namespace detail {

void literal_free(const VsnType& type, TokenStream& out) {
    LiteralWriter writer(nullptr);
    // The value goes to a stream of its own first: when it has problems, it
    // ends a block that starts with them.
    TokenStream tokens;
    writer.init_tokens(type, tokens);
    std::vector<Error>& errors = writer.in_place_errors();
    // The errors can be read only after `init_tokens` has run, since rendering is what fills them.
    // With none, the value goes out without the extra braces.
    if (errors.empty()) {
        out.append(std::move(tokens));
        return;
    }
    // `{ compile_error!{..} .. VALUE }`: the errors stand beside the value
    // they concern, and the block still has the value's type.
    TokenStream block;
    for (const Error& error : errors) {
        error.to_tokens(block);
    }
    // The value comes last and has no `;`, which makes it the result of the block.
    block.append(std::move(tokens));
    group(out, Delimiter::Brace, std::move(block));
}

}  // namespace detail

}  // namespace vsn
