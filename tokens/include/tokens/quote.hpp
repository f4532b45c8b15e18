#pragma once

// Quasi-quoting: generated code is written as a template that reads like
// the Rust it produces, for example
//
//   quote(R"(impl #implgen #ecs::component::Component for #ident #tygen #where { #body })",
//         {{"implgen", implgen}, {"ecs", ecs_path}, ...});
//
// `#name` is a hole filled by the hole of that name; `#[`, `#(`, `#!` and a
// `#` followed by anything but an identifier are plain tokens. Tokens the
// template writes carry the call site's span; interpolated tokens keep
// theirs. Each distinct template text is lexed once per process.

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "tokens/token.hpp"

namespace tokens {

// One named value to interpolate. A stream passed as a temporary (or moved)
// is owned and moved out at its last use; a stream passed as an lvalue is
// borrowed and copied where it is used, so the caller keeps it and nothing is
// copied ahead of time (it must not be the stream being filled, nor lie
// inside it). A single tree (the most common hole: a name, a path
// segment, a literal) is held as it is, with no stream of its own.
struct Hole {
    std::string_view name;
    mutable TokenStream value;
    mutable std::optional<TokenTree> single;
    const TokenStream* borrowed = nullptr;

    Hole(std::string_view n, TokenStream&& v) : name(n), value(std::move(v)) {}
    Hole(std::string_view n, const TokenStream& v) : name(n), borrowed(&v) {}
    Hole(std::string_view n, TokenTree v) : name(n), single(std::move(v)) {}
    Hole(std::string_view n, Ident v) : name(n), single(std::in_place, std::move(v)) {}
    Hole(std::string_view n, Literal v) : name(n), single(std::in_place, std::move(v)) {}
    Hole(std::string_view n, Punct v) : name(n), single(std::in_place, v) {}
    Hole(std::string_view n, Group v) : name(n), single(std::in_place, std::move(v)) {}
    template <ToTokens T>
    Hole(std::string_view n, const T& v) : name(n) {
        v.to_tokens(value);
    }

    std::size_t size() const {
        return single ? 1 : borrowed != nullptr ? borrowed->size() : value.size();
    }
};

// Fills the template. A hole the template names but `holes` lacks, or a
// template that does not lex, is a FatalError (a fault of this code, never of
// the user's input). A hole used twice is copied for its second use.
TokenStream quote(std::string_view tmpl, std::initializer_list<Hole> holes = {});
// The same, appending to `out`.
void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<Hole> holes = {});

}  // namespace tokens
