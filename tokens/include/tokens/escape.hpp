#pragma once

#include <string>
#include <string_view>

namespace tokens {

// `value` written as the text of a Rust string literal, quotes included:
// `"`, `\`, newline, carriage return, tab and NUL get their short escapes,
// other control characters `\u{..}`; everything else (UTF-8 included) is
// kept as it is.
std::string string_literal_text(std::string_view value);

// The characters rustc makes punctuation tokens of.
bool is_punct_char(char c);

}  // namespace tokens
