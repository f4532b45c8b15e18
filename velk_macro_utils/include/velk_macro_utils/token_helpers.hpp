#pragma once

// Token builders that the generators of both the scene notation and the
// component derive need.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "tokens/token.hpp"

namespace velk_macro_utils {

// `0usize`, `1usize`, ...
inline tokens::Literal usize_literal(std::size_t n) {
    constexpr std::string_view kSuffix = "usize";
    char text[32];  // room for every digit of a size_t and the suffix
    char* end = std::to_chars(text, text + sizeof text - kSuffix.size(), n).ptr;
    end = std::copy(kSuffix.begin(), kSuffix.end(), end);
    return tokens::Literal(tokens::Text(std::string_view(text, end - text)),
                           tokens::Span::call_site());
}

}  // namespace velk_macro_utils
