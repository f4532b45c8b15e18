// Typed values in literal form: one expression that builds the whole value.

#include <string>

#include "tokens/quote.hpp"
#include "velk_macro_utils/fq_std.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

namespace {

constexpr std::string_view kNoContextHint =
    " inside a tuple or a struct update base; write this value as a Rust expression inside `{ "
    "}` instead";

// Writes typed values in literal form, either with the generation context
// (field values hoisted and resolved, problems recorded in the context) or
// without it (field values rendered alone, problems written in place).
class LiteralWriter {
  public:
    explicit LiteralWriter(VsnCodegenCtx* ctx) : ctx_(ctx) {}

    Result<TokenStream> enum_tokens(const VsnType& type, bool resolve) {
        TokenStream out;
        if (resolve) {
            tokens::quote_into(out,
                               "#scene::macro_utils::PathResolveHelper::<<#t as "
                               "#ecs::template::FromTemplate>::Template>",
                               {{"scene", ctx_->scene()}, {"t", type.path}, {"ecs", ctx_->ecs()}});
        } else {
            type.path.to_tokens(out);
        }
        out.push_colon2();
        out.push(*type.enum_variant);
        TRY_VOID(
            std::visit(Overloaded{
                           [&](const VsnFields::Named& named) -> Result<void> {
                               if (named.struct_update) {
                                   report(Error(type.enum_variant->span,
                                                "Struct update syntax is not supported in enums"));
                               }
                               TokenStream items = TRY(named_items(named, "VSN enum variant"));
                               group(out, Delimiter::Brace, std::move(items));
                               return {};
                           },
                           [&](const VsnFields::Tuple& tuple) -> Result<void> {
                               TokenStream items = TRY(unnamed_items(tuple));
                               group(out, Delimiter::Parenthesis, std::move(items));
                               return {};
                           },
                           [&](const VsnFields::Empty&) -> Result<void> { return {}; },
                       },
                       type.fields.v));
        return out;
    }

    Result<TokenStream> struct_init_tokens(const VsnType& type) {
        return std::visit(
            Overloaded{
                [&](const VsnFields::Named& named) -> Result<TokenStream> {
                    TokenStream items = TRY(named_items(named, "VSN struct"));
                    if (named.struct_update) {
                        to_tokens(*named.struct_update, items);
                    } else {
                        range_op(items, false);
                        velk_macro_utils::FQDefault{}.to_tokens(items);
                        items.push_colon2();
                        ident(items, "default");
                        group(items, Delimiter::Parenthesis, {});
                    }
                    return tokens::quote(
                        "{ #[allow(clippy::needless_update)] let value = #t { #items }; value }",
                        {{"t", type.path}, {"items", std::move(items)}});
                },
                [&](const VsnFields::Tuple& tuple) -> Result<TokenStream> {
                    TokenStream out;
                    type.path.to_tokens(out);
                    group(out, Delimiter::Parenthesis, TRY(unnamed_items(tuple)));
                    return out;
                },
                [&](const VsnFields::Empty&) -> Result<TokenStream> {
                    return tokens::to_token_stream(type.path);
                },
            },
            type.fields.v);
    }

    Result<TokenStream> init_tokens(const VsnType& type) {
        if (type.enum_variant) {
            return enum_tokens(type, false);
        }
        return struct_init_tokens(type);
    }

    Result<TokenStream> named_item(const VsnNamedField& field) {
        TokenStream out;
        out.push(field.name);
        if (field.value) {
            punct(out, ':');
            extend(out, TRY(value(*field.value)));
        } else if (field.is_shorthand) {
            punct(out, ':');
            out.push(field.name);
            into_call(out);
        } else {
            std::string message = "Field `" + field.name.written() + "` is missing a value";
            if (ctx_) {
                ctx_->errors.emplace_back(field.name.span, std::move(message));
            } else {
                // `name,` would read a variable of that name; without a place
                // to record the problem it is written where the value goes.
                punct(out, ':');
                compile_error(out, field.name.span, std::move(message));
            }
        }
        punct(out, ',');
        return out;
    }

    Result<TokenStream> unnamed_item(const VsnUnnamedField& field) {
        TokenStream out = TRY(value(*field.value));
        punct(out, ',');
        return out;
    }

    // Problems found without a context, as compile errors to write in place.
    std::vector<Error>& in_place_errors() { return in_place_; }

  private:
    Result<TokenStream> value(const VsnValue& v) {
        if (ctx_) {
            return to_tokens(v, *ctx_);
        }
        TokenStream out;
        to_tokens(v, out);
        return out;
    }

    void report(Error error) {
        if (ctx_) {
            ctx_->errors.push_back(std::move(error));
        } else {
            in_place_.push_back(std::move(error));
        }
    }

    Result<TokenStream> named_items(const VsnFields::Named& named, std::string_view what) {
        FieldNames seen;
        TokenStream items;
        for (const VsnNamedField& field : named.fields) {
            if (!seen.insert(field.name)) {
                std::string message =
                    "Duplicate field `" + field.name.written() + "` found in " + std::string(what);
                if (!ctx_) {
                    message += kNoContextHint;
                }
                report(Error(field.name.span, std::move(message)));
                continue;
            }
            extend(items, TRY(named_item(field)));
        }
        return items;
    }

    Result<TokenStream> unnamed_items(const VsnFields::Tuple& tuple) {
        TokenStream items;
        for (const VsnUnnamedField& field : tuple.fields) {
            extend(items, TRY(unnamed_item(field)));
        }
        return items;
    }

    VsnCodegenCtx* ctx_;
    std::vector<Error> in_place_;
};

}  // namespace

Result<TokenStream> enum_tokens(const VsnType& type, VsnCodegenCtx& ctx, bool resolve) {
    return LiteralWriter(&ctx).enum_tokens(type, resolve);
}

Result<TokenStream> init_tokens(const VsnType& type, VsnCodegenCtx& ctx) {
    return LiteralWriter(&ctx).init_tokens(type);
}

Result<TokenStream> struct_init_tokens(const VsnType& type, VsnCodegenCtx& ctx) {
    return LiteralWriter(&ctx).struct_init_tokens(type);
}

Result<TokenStream> to_init_tokens(const VsnNamedField& field, VsnCodegenCtx& ctx) {
    return LiteralWriter(&ctx).named_item(field);
}

Result<TokenStream> to_init_tokens(const VsnUnnamedField& field, VsnCodegenCtx& ctx) {
    return LiteralWriter(&ctx).unnamed_item(field);
}

void to_tokens(const VsnStructUpdate& update, TokenStream& out) {
    range_op(out, false);
    to_tokens(*update.value, out);
}

namespace detail {

void literal_free(const VsnType& type, TokenStream& out) {
    LiteralWriter writer(nullptr);
    // Without a context nothing can fail: values are written as they are.
    Result<TokenStream> value = writer.init_tokens(type);
    TokenStream tokens = value ? std::move(*value) : value.error().to_compile_error();
    std::vector<Error>& errors = writer.in_place_errors();
    if (errors.empty()) {
        extend(out, std::move(tokens));
        return;
    }
    // `{ compile_error!{..} .. VALUE }`: the errors stand beside the value
    // they concern, and the block still has the value's type.
    TokenStream block;
    for (const Error& error : errors) {
        error.to_tokens(block);
    }
    extend(block, std::move(tokens));
    group(out, Delimiter::Brace, std::move(block));
}

}  // namespace detail

}  // namespace vsn
