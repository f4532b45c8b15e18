#pragma once

// Text helpers of the macro support library: UTF-8 decoding, the Unicode
// letter-case properties, and the lossy rendering of a file-system path.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk_macro_utils::text {

// Decodes the UTF-8 character that starts at `pos` and advances `pos` past it.
// A malformed sequence yields nothing and advances past its maximal valid
// prefix (at least one byte), the way lossy decoders replace it by one U+FFFD.
// Precondition: pos < text.size().
std::optional<char32_t> decode_next(std::string_view text, std::size_t& pos);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with every malformed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view text);

// The Unicode `Uppercase` and `Lowercase` properties, from the same data
// rustc uses (see src/unicode_case.cpp).
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);

}  // namespace velk_macro_utils::text
