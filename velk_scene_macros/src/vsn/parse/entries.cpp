// One entry of an entity, and the scene an `@` or `:` entry includes. An
// entry is told by its first token (`:`, `#`, `@`, `~`) and otherwise by the
// letter case of its path's last two segments.

#include "syntax/ident.hpp"
#include "syntax/lit.hpp"
#include "velk_macro_utils/path.hpp"
#include "velk_macro_utils/path_type.hpp"
#include "vsn/parse.hpp"

namespace vsn {

using velk_macro_utils::PathType;

namespace {

// A `:` that does not begin a path separator `::`.
bool peek_single_colon(const Cursor& input) {
    return input.peek_punct(':') && !input.peek_puncts("::");
}

// `Type::function(args)` with an optional chain after it.
Result<VsnEntry> parse_constructor(Cursor& input, Path path, bool template_mark) {
    // The class guarantees a last segment to take.
    Ident function = take_last_path_ident(path).value_or(Ident());
    VsnFnArgs args = TRY(VsnFnArgs::parse(input));
    std::optional<TokenStream> dot_chain;
    if (input.peek_punct('.')) {
        dot_chain = TRY(parse_extended_dot_expression(input));
    }
    VsnConstructor constructor{std::move(path), std::move(function), std::move(args)};
    if (template_mark) {
        return VsnEntry{
            VsnEntry::TemplateConstructor{std::move(constructor), std::move(dot_chain)}};
    }
    return VsnEntry{
        VsnEntry::FromTemplateConstructor{std::move(constructor), std::move(dot_chain)}};
}

// A lower-case path: a call whose result is a template, or a value that is
// one (a variable, a call or a variable followed by a chain).
Result<VsnEntry> parse_function_entry(Cursor& input, Path path) {
    if (input.peek_group(Delimiter::Parenthesis)) {
        Cursor args_start = input.fork();
        VsnFnArgs args = TRY(VsnFnArgs::parse(input));
        if (input.peek_punct('.')) {
            // A call followed by a chain is one expression, written as is.
            TokenStream tokens = tokens::to_token_stream(path);
            tokens.append(TRY(group_tokens(args_start, Delimiter::Parenthesis)));
            tokens.append(TRY(parse_extended_dot_expression(input)));
            return VsnEntry{VsnEntry::Expression{std::move(tokens)}};
        }
        return VsnEntry{VsnEntry::FnCall{VsnFnCall{std::move(path), std::move(args)}}};
    }
    TokenStream tokens = tokens::to_token_stream(path);
    if (input.peek_punct('.')) {
        tokens.append(TRY(parse_extended_dot_expression(input)));
    }
    return VsnEntry{VsnEntry::Expression{std::move(tokens)}};
}

// An upper-case path: a related list, or a typed value (patched through its
// template, inserted as a template, or used in an expression with a chain).
Result<VsnEntry> parse_type_entry(Cursor& input, const Cursor& path_start, Path path,
                                  PathType path_type, bool template_mark) {
    if (input.peek_group(Delimiter::Bracket)) {
        VsnSceneList list = TRY(VsnSceneList::parse(input));
        return VsnEntry{
            VsnEntry::RelatedSceneList{VsnRelatedSceneList{std::move(path), std::move(list)}}};
    }
    std::optional<Ident> enum_variant = take_enum_variant(path, path_type);
    Result<VsnFields> fields = VsnFields::parse(input);
    if (!fields) {
        return std::unexpected(std::move(fields).error());
    }
    // The typed value is built where it is kept, not moved there.
    if (template_mark) {
        return VsnEntry{VsnEntry::TemplatePatch{
            VsnType{std::move(path), std::move(enum_variant), std::move(*fields)}}};
    }
    if (input.peek_punct('.')) {
        TokenStream tokens = tokens_between(path_start, input);
        tokens.append(TRY(parse_extended_dot_expression(input)));
        return VsnEntry{VsnEntry::Expression{std::move(tokens)}};
    }
    return VsnEntry{VsnEntry::FromTemplatePatch{
        VsnType{std::move(path), std::move(enum_variant), std::move(*fields)}}};
}

}  // namespace

Result<VsnEntry> VsnEntry::parse(Cursor& input) {
    if (peek_single_colon(input)) {
        Span colon = input.span();
        input.next();
        VsnScene scene = TRY(VsnScene::parse(input));
        if (!std::holds_alternative<VsnScene::Asset>(scene.v)) {
            return std::unexpected(Error(
                colon,
                "Caching is currently only supported for asset scenes. Consider replacing `:` "
                "with `@`"));
        }
        return VsnEntry{IncludeCachedScene{std::move(scene)}};
    }
    if (input.peek_punct('#')) {
        return VsnEntry{EntityName{TRY(EntityNameIdent::parse(input)).ident}};
    }
    if (input.peek_punct('@')) {
        input.next();
        return VsnEntry{IncludeScene{TRY(VsnScene::parse(input))}};
    }

    bool template_mark = false;
    if (input.peek_punct('~')) {
        input.next();
        template_mark = true;
        if (input.peek_group(Delimiter::Brace)) {
            return VsnEntry{Expression{TRY(braced_tokens(input))}};
        }
    }
    const Cursor path_start = input.fork();
    Path path = TRY(Path::parse(input));
    const PathType path_type = PathType::new_(path);
    switch (path_type) {
        case PathType::Const:
            return VsnEntry{Expression{tokens::to_token_stream(path)}};
        case PathType::TypeFunction:
            return parse_constructor(input, std::move(path), template_mark);
        case PathType::Function:
            return parse_function_entry(input, std::move(path));
        case PathType::Type:
        case PathType::Enum:
        case PathType::TypeConst:
            break;
    }
    return parse_type_entry(input, path_start, std::move(path), path_type, template_mark);
}

Result<VsnScene> VsnScene::parse(Cursor& input) {
    if (syntax::LitStr::peek(input)) {
        return VsnScene{Asset{TRY(syntax::LitStr::parse(input))}};
    }
    if (input.peek_group(Delimiter::Brace)) {
        return VsnScene{Expression{TRY(braced_tokens(input))}};
    }

    // The path is read once, by a fork, and reused by the form it selects.
    Cursor after_path = input.fork();
    Path path = TRY(Path::parse(after_path));
    const PathType path_type = PathType::new_(path);
    if (path_type == PathType::Const || path_type == PathType::TypeConst) {
        return std::unexpected(
            Error::spanned(tokens::to_token_stream(path),
                           "Scenes with path " + velk_macro_utils::path_to_string(path) +
                               " of type " + std::string(path_type.name()) + " are not supported"));
    }
    if (path_type == PathType::Type || path_type == PathType::Enum) {
        return VsnScene{Type{TRY(parse_type_with_path(input, after_path, std::move(path)))}};
    }
    input.advance_to(after_path);
    if (path_type == PathType::Function && path.segments.size() == 1 &&
        !input.peek_group(Delimiter::Parenthesis)) {
        // A variable that holds a scene.
        return VsnScene{Expression{tokens::to_token_stream(path)}};
    }
    VsnFnArgs args = TRY(VsnFnArgs::parse(input));
    return VsnScene{Function{VsnSceneFn{std::move(path), std::move(args)}}};
}

}  // namespace vsn
