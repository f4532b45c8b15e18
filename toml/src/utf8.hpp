#pragma once

// UTF-8 helpers: the document must be valid UTF-8 as a whole, escapes append
// code points, and error columns count code points.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toml::detail {

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values past U+10FFFF included),
// or nothing when the whole text is valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

// The number of code points in valid UTF-8 text.
std::size_t count_code_points(std::string_view text);

}  // namespace toml::detail
