#pragma once

// A compact, stable text form of scene-notation trees for tests. Token
// streams print spaced (tokens::to_spaced_string); spans print as LINE:COLUMN.
//
//   entity        vsn(E; E)            parenthesised: vsn paren@1:1(E; E)
//   scene list    [I; I]               with comma separators: [I; I] commas@1:3,1:9
//   list item     an entity, or expr[tokens]
//   entries       name(x) patch(T) tpatch(T) ctor(C) tctor(C) expr[..] call(path ARGS)
//                 scene(S) cached(S) related(path [I; I])
//   constructor   path fn=f ARGS, then chain[..] when a chain follows
//   scenes        asset("x") fn(path ARGS) T expr[..]
//   typed value   type(path) or type(path variant=V), then the fields:
//                 {a: V, @b: V, c, @d, e:, ..V}, (0: V, 1: V), or nothing
//   values        expr[..] closure[..] ident(x) lit(1) T tuple(V V) ref(x)
//                 range(V .. V) range(V ..= V)
//   arguments     (A, A) with A one of ref(x), refs[V, V], tokens[..]

#include <string>

#include "tokens/span.hpp"
#include "tokens/token.hpp"
#include "vsn/types.hpp"

namespace vsn::testing {

std::string dump(const tokens::TokenStream& tokens);
std::string dump(const tokens::Span& span);
std::string dump(const syntax::Path& path);
std::string dump(const VsnValue& value);
std::string dump(const VsnType& type);
std::string dump(const VsnFields& fields);
std::string dump(const VsnNamedField& field);
std::string dump(const VsnTuple& tuple);
std::string dump(const VsnFnArg& arg);
std::string dump(const VsnFnArgs& args);
std::string dump(const VsnScene& scene);
std::string dump(const VsnEntry& entry);
std::string dump(const Vsn& vsn);
std::string dump(const VsnSceneListItems& items);
std::string dump(const VsnSceneList& list);
std::string dump(const VsnRoot& root);
std::string dump(const VsnListRoot& root);

}  // namespace vsn::testing
