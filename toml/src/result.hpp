#pragma once

// The failure value the reader passes up inside the library, and the one
// propagation idiom every rule uses.

#include <cstddef>
#include <expected>
#include <string>
#include <utility>

namespace toml::detail {

// A rejection at a byte offset of the document; `parse` turns the offset
// into a line and a column.
struct Failure {
    std::size_t offset;
    std::string reason;
};

template <class T>
using Result = std::expected<T, Failure>;

inline std::unexpected<Failure> fail(std::size_t offset, std::string reason) {
    return std::unexpected(Failure{offset, std::move(reason)});
}

}  // namespace toml::detail

// Evaluates a Result; on failure returns its Failure from the enclosing
// function, else yields the value.
#define TOML_TRY(...)                                                    \
    ({                                                                   \
        auto&& toml_try_result_ = (__VA_ARGS__);                         \
        if (!toml_try_result_) {                                         \
            return std::unexpected(std::move(toml_try_result_).error()); \
        }                                                                \
        std::move(*toml_try_result_);                                    \
    })

// TOML_TRY for a Result<void>.
#define TOML_TRY_VOID(...)                                               \
    do {                                                                 \
        auto&& toml_try_result_ = (__VA_ARGS__);                         \
        if (!toml_try_result_) {                                         \
            return std::unexpected(std::move(toml_try_result_).error()); \
        }                                                                \
    } while (0)
