#pragma once

#include <string>

#include "syntax/path.hpp"

namespace velk_macro_utils {

// The path as text for messages: the segments' identifiers joined by "::",
// without a leading `::` and without generic arguments (`::a::B<C>::d`
// gives "a::B::d").
std::string path_to_string(const syntax::Path& path);

}  // namespace velk_macro_utils
