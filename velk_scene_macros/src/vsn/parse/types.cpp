// Typed values and their fields: `Foo`, `Foo { a: 1, ..base }`,
// `Foo(1, 2)`, `Enum::Variant { .. }`.

#include <algorithm>

#include "syntax/ident.hpp"
#include "velk_macro_utils/path_type.hpp"
#include "vsn/parse.hpp"

// g++ 12 with sanitizers reports moves of these variants out of a Result as
// reads of uninitialised members (a known false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vsn {

using velk_macro_utils::PathType;

namespace {

// The rest of a typed value once its path has been read.
Result<VsnType> parse_type_after_path(Cursor& input, Path path) {
    std::optional<Ident> enum_variant;
    switch (PathType::new_(path)) {
        case PathType::Type:
            break;
        case PathType::Enum:
        case PathType::TypeConst:
            enum_variant = take_last_path_ident(path);
            break;
        case PathType::Const:
            return std::unexpected(
                Error::spanned(tokens::to_token_stream(path),
                               "Expected a path to a VSN type but encountered a path to a const."));
        case PathType::TypeFunction:
        case PathType::Function:
            return std::unexpected(Error::spanned(
                tokens::to_token_stream(path),
                "Expected a path to a VSN type but encountered a path to a function."));
    }
    Result<VsnFields> fields = VsnFields::parse(input);
    if (!fields) {
        return std::unexpected(std::move(fields).error());
    }
    return VsnType{std::move(path), std::move(enum_variant), std::move(*fields)};
}

}  // namespace

Result<VsnType> VsnType::parse(Cursor& input) {
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    Path path = TRY(Path::parse(input));
    return parse_type_after_path(input, std::move(path));
}

Result<VsnType> parse_type_with_path(Cursor& input, const Cursor& after_path, Path path) {
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    input.advance_to(after_path);
    return parse_type_after_path(input, std::move(path));
}

Result<VsnFields> VsnFields::parse(Cursor& input) {
    if (input.peek_group(Delimiter::Brace)) {
        const Group& group = input.next().group();
        Cursor inner = Cursor::over_group(group);
        Named named;
        // Room for a field per comma at the top, and one more.
        const auto commas = std::ranges::count_if(
            group.stream, [](const TokenTree& tree) { return tree.is_punct(','); });
        named.fields.reserve(static_cast<std::size_t>(commas) + 1);
        // An element after a struct update is an error once the whole
        // content has been read (a parse error in it comes first).
        bool update_not_last = false;
        TRY_VOID(for_each_comma_element(inner, [&](Cursor& element_input) -> Result<void> {
            VsnNamedFieldOrStructUpdate element =
                TRY(VsnNamedFieldOrStructUpdate::parse(element_input));
            update_not_last = update_not_last || named.struct_update.has_value();
            if (auto* field = std::get_if<VsnNamedField>(&element.v)) {
                named.fields.push_back(std::move(*field));
            } else {
                named.struct_update = std::move(std::get<VsnStructUpdate>(element.v));
            }
            return {};
        }));
        if (update_not_last) {
            // The content has been read to its end: this reads as an
            // end-of-input error at the closing brace.
            return std::unexpected(inner.error("Struct update syntax must come after fields"));
        }
        return VsnFields{std::move(named)};
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        Cursor inner = Cursor::over_group(input.next().group());
        std::vector<VsnValue> values = TRY(parse_comma_list(inner, VsnValue::parse));
        Tuple tuple;
        tuple.fields.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            tuple.fields.push_back(
                VsnUnnamedField{static_cast<std::uint32_t>(i), Span::call_site(),
                                std::make_unique<VsnValue>(std::move(values[i]))});
        }
        return VsnFields{std::move(tuple)};
    }
    return VsnFields{Empty{}};
}

Result<VsnNamedFieldOrStructUpdate> VsnNamedFieldOrStructUpdate::parse(Cursor& input) {
    if (input.peek_punct('.') && input.peek_punct('.', 1)) {
        VsnStructUpdate update = TRY(VsnStructUpdate::parse(input));
        return VsnNamedFieldOrStructUpdate{std::move(update)};
    }
    VsnNamedField field = TRY(VsnNamedField::parse(input));
    return VsnNamedFieldOrStructUpdate{std::move(field)};
}

Result<VsnStructUpdate> VsnStructUpdate::parse(Cursor& input) {
    TRY_VOID(input.parse_one_punct('.'));
    TRY_VOID(input.parse_one_punct('.'));
    return VsnStructUpdate{std::make_unique<VsnValue>(TRY(VsnValue::parse(input)))};
}

Result<VsnNamedField> VsnNamedField::parse(Cursor& input) {
    VsnNamedField field;
    if (input.peek_punct('@')) {
        input.next();
        field.is_prop = true;
    }
    field.name = TRY(syntax::parse_ident(input));
    if (!input.peek_punct(':')) {
        field.is_shorthand = true;
        return field;
    }
    input.next();
    if (!input.at_end() && !input.peek_punct(',')) {
        Result<VsnValue> value = VsnValue::parse(input);
        if (!value) {
            return std::unexpected(std::move(value).error());
        }
        field.value = std::make_unique<VsnValue>(std::move(*value));
    }
    return field;
}

}  // namespace vsn
