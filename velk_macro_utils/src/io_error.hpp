#pragma once

#include <string>
#include <system_error>

namespace velk_macro_utils {

// An OS error as Rust's `io::Error` debug form writes it, for example
// `Os { code: 2, kind: NotFound, message: "No such file or directory" }`.
std::string debug_io_error(const std::error_code& error);

}  // namespace velk_macro_utils
