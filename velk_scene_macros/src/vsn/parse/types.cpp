// Typed values and their fields: `Foo`, `Foo { a: 1, ..base }`,
// `Foo(1, 2)`, `Enum::Variant { .. }`.

#include <algorithm>

#include "syntax/ident.hpp"
#include "velk_macro_utils/path_type.hpp"
#include "vsn/parse.hpp"

namespace vsn {

using velk_macro_utils::PathType;

namespace {

// The rest of a typed value once its path has been read.
Result<VsnType> parse_type_after_path(Cursor& input, Path path) {
    // The class is taken from the whole written path, so it has to be settled before
    // take_enum_variant shortens that path: `Mode::Low` must still show both segments here.
    const PathType path_type = PathType::new_(path);
    switch (path_type) {
        case PathType::Type:
        case PathType::Enum:
        case PathType::TypeConst:
            break;
        case PathType::Const:
            // The error is spanned over the path's own tokens, and the fields are not looked at,
            // so a bad path is reported ahead of any mistake inside its braces.
            return std::unexpected(
                Error::spanned(tokens::to_token_stream(path),
                               "Expected a path to a VSN type but encountered a path to a const."));
        case PathType::TypeFunction:
        case PathType::Function:
            return std::unexpected(Error::spanned(
                tokens::to_token_stream(path),
                "Expected a path to a VSN type but encountered a path to a function."));
    }
    // For an Enum or TypeConst path this removes the last segment: `Mode::Low` leaves `Mode` in
    // path and `Low` in the variant. For a plain Type the path stays whole and the result is
    // empty. It must come before path is moved into the node below.
    std::optional<Ident> enum_variant = take_enum_variant(path, path_type);
    Result<VsnFields> fields = VsnFields::parse(input);
    if (!fields) {
        return std::unexpected(std::move(fields).error());
    }
    return VsnType{std::move(path), std::move(enum_variant), std::move(*fields)};
}

// Room for the comma-separated elements of a group: one per comma at its
// top level, and one more.
std::size_t elements_room(const Group& group) {
    // A nested group counts as one tree, so `(1, f(2, 3))` has one comma and gives room for 2. A
    // trailing comma or an empty group gives one slot too many, which costs spare capacity and
    // nothing else.
    const auto commas = std::ranges::count_if(
        group.stream, [](const TokenTree& tree) { return tree.is_punct(','); });
    return static_cast<std::size_t>(commas) + 1;
}

}  // namespace

Result<VsnType> VsnType::parse(Cursor& input) {
    // Typed values nest through their field values, so each level takes a guard and holds it until
    // its fields are parsed.
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    Path path = TRY(Path::parse(input));
    return parse_type_after_path(input, std::move(path));
}

// Entry for a caller that has already read the path on a fork: after_path is where that fork
// stopped. The guard is entered before input moves, so the depth is counted just as in
// VsnType::parse, and the path is not parsed twice.
Result<VsnType> parse_type_with_path(Cursor& input, const Cursor& after_path, Path path) {
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    input.advance_to(after_path);
    return parse_type_after_path(input, std::move(path));
}

// Looks at the next token tree only. When it is neither a brace nor a parenthesis group nothing is
// consumed, so whatever follows a bare `Foo` stays for the caller.
Result<VsnFields> VsnFields::parse(Cursor& input) {
    if (input.peek_group(Delimiter::Brace)) {
        const Group& group = input.next().group();
        Cursor inner = Cursor::over_group(group);
        Named named;
        named.fields.reserve(elements_room(group));
        // An element after a struct update is an error once the whole
        // content has been read (a parse error in it comes first).
        bool update_not_last = false;
        TRY_VOID(for_each_comma_element(inner, [&](Cursor& element_input) -> Result<void> {
            // Tests for an update seen before this element. In `{ ..a, b: 1 }` the flag is still
            // false at `..a` and turns true at `b`; in `{ b: 1, ..a }` it stays false.
            update_not_last = update_not_last || named.struct_update.has_value();
            Result<VsnNamedFieldOrStructUpdate> element =
                VsnNamedFieldOrStructUpdate::parse(element_input);
            if (!element) {
                return std::unexpected(std::move(element).error());
            }
            if (auto* field = std::get_if<VsnNamedField>(&element->v)) {
                named.fields.push_back(std::move(*field));
            } else {
                // A second update replaces the first, but the flag was set on entering this
                // element, so such a list ends in the error below and is not returned.
                named.struct_update = std::move(std::get<VsnStructUpdate>(element->v));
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
        const Group& group = input.next().group();
        Cursor inner = Cursor::over_group(group);
        Tuple tuple;
        tuple.fields.reserve(elements_room(group));
        TRY_VOID(for_each_comma_element(inner, [&](Cursor& element_input) -> Result<void> {
            Result<VsnValue> value = VsnValue::parse(element_input);
            if (!value) {
                return std::unexpected(std::move(value).error());
            }
            // The index is the size before the push, so `Foo(7, 8)` numbers its fields 0 and 1.
            // The user wrote no index token, hence the call-site span.
            tuple.fields.push_back(VsnUnnamedField{static_cast<std::uint32_t>(tuple.fields.size()),
                                                   Span::call_site(),
                                                   std::make_unique<VsnValue>(std::move(*value))});
            return {};
        }));
        return VsnFields{std::move(tuple)};
    }
    return VsnFields{Empty{}};
}

Result<VsnNamedFieldOrStructUpdate> VsnNamedFieldOrStructUpdate::parse(Cursor& input) {
    // Must be tested first: a field begins with `@` or an identifier, so VsnNamedField would
    // reject the dots.
    if (peek_two_dots(input)) {
        return VsnNamedFieldOrStructUpdate{TRY(VsnStructUpdate::parse(input))};
    }
    // Fields are many: each is moved once into the element, which is built
    // in place.
    Result<VsnNamedField> field = VsnNamedField::parse(input);
    if (!field) {
        return std::unexpected(std::move(field).error());
    }
    return Result<VsnNamedFieldOrStructUpdate>(std::in_place, std::move(*field));
}

// The base may be any value form, for example `..{ base }`. It is boxed because VsnValue can
// itself contain a typed value with an update.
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
    // Without a colon the field is a shorthand. The next token, a comma in `{ w, h: 2 }`, is left
    // for the element loop.
    if (!input.peek_punct(':')) {
        field.is_shorthand = true;
        return field;
    }
    input.next();
    // `w:` before a comma or the closing brace is accepted here with a null value and is_shorthand
    // clear. The generator later reports the missing value at the field's name, so the rest of the
    // scene still expands.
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
