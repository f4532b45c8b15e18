// Typed values in literal form: one expression that builds the whole value.

#include <string>

#include "tokens/quote.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

// Starts with a space because it is joined onto the end of a duplicate-field message. Only
// named_items adds it, and only when there is no context.
constexpr std::string_view kNoContextHint =
    " inside a tuple or a struct update base; write this value as a Rust expression inside `{ "
    "}` instead";

// Writes typed values in literal form, either with the generation context
// (field values hoisted and resolved, problems recorded in the context) or
// without it (field values rendered alone, problems written in place).
class LiteralWriter {
  public:
    // A null ctx selects the mode without a context, which value() and report() test for. The
    // pointer is borrowed, so the context has to outlive the writer.
    explicit LiteralWriter(VsnCodegenCtx* ctx) : ctx_(ctx) {}

  private:
    // The fields of a braced list, each an initialiser of its own; a
    // duplicate is reported and left out.
    auto named_items(const VsnFields::Named& named, std::string_view what) {
        // The set of names lives inside the closure and carries over from one field to the next,
        // so the result is meant for a single pass over the list. The closure also keeps a
        // reference to `named`, which must still exist when the fields are written.
        return each(named.fields.size(), [this, &named, what, seen = FieldNames()](
                                             TokenStream& out, std::size_t i) mutable {
            const VsnNamedField& field = named.fields[i];
            // The first use of a name wins. For `{ x: 1, y: 2, x: 3 }` the fields `x: 1` and `y:
            // 2` are written, and the value 3 is never rendered, so nothing is hoisted for it.
            if (!seen.insert(field.name)) {
                std::string message =
                    "Duplicate field `" + field.name.written() + "` found in " + std::string(what);
                if (!ctx_) {
                    message += kNoContextHint;
                }
                report(Error(field.name.span, std::move(message)));
                return;
            }
            named_item(field, out);
        });
    }

    // The fields of a parenthesised list, in order.
    auto unnamed_items(const VsnFields::Tuple& tuple) {
        // Each item brings its own trailing comma, so the templates repeat the items without a
        // separator. The same holds for named fields.
        return each(tuple.fields, [this](TokenStream& out, const VsnUnnamedField& field) {
            unnamed_item(field, out);
        });
    }

  public:
    // Requires type.enum_variant to be set, as it is read without a check. ThroughTemplate also
    // requires a context, because the scene and ecs paths come from it; AsWritten works without
    // one.
    void enum_tokens(const VsnType& type, VariantPath path, TokenStream& out) {
        const Ident& variant = *type.enum_variant;
        auto fields = [&](TokenStream& o) {
            std::visit(Overloaded{
                           [&](const VsnFields::Named& named) {
                               // The base is reported and left out, but the named fields are still
                               // written, so duplicates and missing values among them are found in
                               // the same run.
                               if (named.struct_update) {
                                   report(Error(variant.span,
                                                "Struct update syntax is not supported in enums"));
                               }
                               // No base fills the gaps here, unlike in struct_init_tokens: when a
                               // field of the variant is left out, the Rust compiler refuses the
                               // literal.
                               quote_into<"{ #(#fields)* }">(
                                   o, named_items(named, "VSN enum variant"));
                           },
                           [&](const VsnFields::Tuple& tuple) {
                               quote_into<"(#(#fields)*)">(o, unnamed_items(tuple));
                           },
                           [&](const VsnFields::Empty&) {},
                       },
                       type.fields.v);
        };
        // Here the variant belongs to the template type that FromTemplate names for the written
        // type, not to the written type itself.
        if (path == VariantPath::ThroughTemplate) {
            quote_into<R"(
                #scene::macro_utils::PathResolveHelper::<<#t as #ecs::template::FromTemplate>::Template> :: #variant #fields
            )">(out, ctx_->scene(), type.path, ctx_->ecs(), variant, fields);
        } else {
            quote_into<"#t:: #variant #fields">(out, type.path, variant, fields);
        }
    }

    // Does not look at enum_variant, so a variant has to go through init_tokens or enum_tokens.
    // Without any fields the bare path is written, as for a unit struct.
    void struct_init_tokens(const VsnType& type, TokenStream& out) {
        std::visit(Overloaded{
                       [&](const VsnFields::Named& named) {
                           auto fields = named_items(named, "VSN struct");
                           if (named.struct_update) {
                               // Rust takes the lint attribute on a statement but not on an
                               // expression in every position, so the value is bound by a `let`
                               // and the block returns it. Clippy would otherwise complain when
                               // the written fields already cover the whole struct.
                               quote_into<R"({
                            #[allow(clippy::needless_update)]
                            let value = #t { #(#fields)* .. #base };
                            value
                        })">(out, type.path, fields, [&](TokenStream& o) {
                                   // The base goes through the overload that takes no context,
                                   // even when ctx_ is set.
                                   to_tokens(*named.struct_update->value, o);
                               });
                           } else {
                               // Fields that are not written come from the struct's default: `T {
                               // x: 1 }` becomes `T { x: 1, ..default() }` inside the block. The
                               // type therefore has to implement Default, even when all of its
                               // fields are written.
                               quote_into<R"({
                            #[allow(clippy::needless_update)]
                            let value = #t { #(#fields)* .. #default::default() };
                            value
                        })">(out, type.path, fields, velk_macro_utils::FQDefault{});
                           }
                       },
                       [&](const VsnFields::Tuple& tuple) {
                           // There is no fallback for positions: each field of the tuple struct
                           // has to be written, or the constructor call does not compile.
                           quote_into<"#t(#(#fields)*)">(out, type.path, unnamed_items(tuple));
                       },
                       [&](const VsnFields::Empty&) { type.path.to_tokens(out); },
                   },
                   type.fields.v);
    }

    // Passes AsWritten for a variant, the form that never touches ctx_, which is what lets
    // literal_free call this with a null context.
    void init_tokens(const VsnType& type, TokenStream& out) {
        if (type.enum_variant) {
            enum_tokens(type, VariantPath::AsWritten, out);
        } else {
            struct_init_tokens(type, out);
        }
    }

    void named_item(const VsnNamedField& field, TokenStream& out) {
        if (field.value) {
            quote_into<"#name: #value,">(out, field.name,
                                         [&](TokenStream& o) { value(*field.value, o); });
        } else if (field.is_shorthand) {
            // Shorthand reads the variable with the field's name and converts it: `size` becomes
            // `size: size.into(),`.
            quote_into<"#name: #name.into(),">(out, field.name);
        } else {
            std::string message = "Field `" + field.name.written() + "` is missing a value";
            if (ctx_) {
                // The error itself comes out with the other context errors, ahead of the body. The
                // bare `name,` keeps the literal well formed, so the rest of the value can still
                // be generated.
                ctx_->errors.emplace_back(field.name.span, std::move(message));
                quote_into<"#name,">(out, field.name);
            } else {
                // `name,` would read a variable of that name; without a place
                // to record the problem it is written where the value goes.
                quote_into<"#name: #error,">(out, field.name, Error(field.name.span, message));
            }
        }
    }

    void unnamed_item(const VsnUnnamedField& field, TokenStream& out) {
        quote_into<"#value,">(out, [&](TokenStream& o) { value(*field.value, o); });
    }

    // Problems found without a context, as compile errors to write in place.
    std::vector<Error>& in_place_errors() { return in_place_; }

  private:
    // The choice of overload passes the writer's mode on to nested values, so a value rendered
    // without a context does not hoist anything further down either.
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

    VsnCodegenCtx* ctx_;
    // Filled by report() only when ctx_ is null. A missing value is not listed here, since
    // named_item writes that error at the field itself.
    std::vector<Error> in_place_;
};

}  // namespace

// A temporary writer is enough for these wrappers: with a context the problems are stored in
// ctx.errors and outlast it.
void enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, VariantPath path, TokenStream& out) {
    LiteralWriter(&ctx).enum_tokens(type, path, out);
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

// Mistakes in the notation go to ctx.errors, so the Result holds a stream even then; callers have
// to look at the context to learn of them.
Result<TokenStream> enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, VariantPath path) {
    TokenStream out;
    enum_tokens(type, ctx, path, out);
    return out;
}

Result<TokenStream> init_tokens(const VsnType& type, VsnCodegenCtx& ctx) {
    TokenStream out;
    init_tokens(type, ctx, out);
    return out;
}

void to_tokens(const VsnStructUpdate& update, TokenStream& out) {
    quote_into<".. #base">(out, [&](TokenStream& o) { to_tokens(*update.value, o); });
}

namespace detail {

void literal_free(const VsnType& type, TokenStream& out) {
    LiteralWriter writer(nullptr);
    // The value goes to a stream of its own first: when it has problems, it
    // ends a block that starts with them.
    TokenStream tokens;
    writer.init_tokens(type, tokens);
    std::vector<Error>& errors = writer.in_place_errors();
    // Only now is the list complete, because the fields are checked while they are being written.
    // For `T { x: 1, x: 2 }` the output is a block with the duplicate error followed by the value
    // built from `x: 1`.
    if (errors.empty()) {
        out.append(std::move(tokens));
        return;
    }
    // The errors stand beside the value they concern, and the block still
    // has the value's type.
    quote_into<"{ #(#errors)* #value }">(out, errors, std::move(tokens));
}

}  // namespace detail

}  // namespace vsn
