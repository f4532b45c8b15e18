#pragma once

// The per-thread block cache that token lists, and the other short-lived
// containers of one expansion (syntax trees, path segments), take their
// memory from. See pool.cpp for how blocks are kept.

#include <bit>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace tokens {

namespace pool {

// A block of at least `bytes` bytes; `deallocate` takes the same `bytes`.
// Sizes are rounded up to a power of two of at least kMinBlock, and freed
// blocks of up to kMaxPooled bytes are kept per thread for the next
// allocation of their size; larger ones come from and go to the global heap
// directly. A block may be freed on any thread.
inline constexpr std::size_t kMinBlock = 64;
inline constexpr std::size_t kMaxPooled = std::size_t{1} << 22;  // 4 MiB
void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;

// The smallest power of two that is at least `n` (and at least 1).
constexpr std::size_t round_up(std::size_t n) {
    return n <= 1 ? 1 : std::bit_ceil(n);
}

// A standard allocator over the block cache. It has no state: any two are
// equal, and memory from one may be freed through another.
template <class T>
struct Allocator {
    using value_type = T;

    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(pool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { pool::deallocate(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

// A vector whose buffer comes from the block cache.
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace pool

}  // namespace tokens
