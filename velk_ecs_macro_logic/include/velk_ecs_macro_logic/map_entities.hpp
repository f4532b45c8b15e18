#pragma once

// The body of the component implementation's `map_entities`: a call of the
// function the `map_entities` key names, or the fields marked `#[entities]`
// (and a relationship's field) passed through the mapper.

#include <optional>

#include "syntax/item.hpp"
#include "tokens/token.hpp"
#include "velk_ecs_macro_logic/component.hpp"

namespace velk_ecs_macro_logic {

// Nothing when there is nothing to map: the implementation then has no
// `map_entities` function. `this` is the function's parameter name.
std::optional<TokenStream> map_entities(const syntax::Data& data, const TokenStream& ecs,
                                        const Ident& this_, bool is_relationship,
                                        bool is_relationship_target,
                                        const std::optional<MapEntitiesAttributeKind>& kind);

}  // namespace velk_ecs_macro_logic
