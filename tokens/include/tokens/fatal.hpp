#pragma once

#include <stdexcept>
#include <string>

namespace tokens {

// A fault of the environment (or an internal assertion) that ends the whole
// expansion. It is caught at the C ABI door and becomes the macro's failure
// message; the compiler reports it as `proc macro panicked` with this text.
// Faults in the user's input are never fatal: they are syntax::Error values.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void fatal(const std::string& message) {
    throw FatalError(message);
}

}  // namespace tokens
