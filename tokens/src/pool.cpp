// The per-thread block cache behind token lists and the other containers of
// an expansion.
//
// Every block is an ordinary heap allocation, so a block can outlive the
// thread that made it and be freed anywhere (the quasi-quoter's templates
// are shared by all threads). What the cache adds is a free list per size:
// a block freed on a thread goes to that thread's list, and the next
// allocation of that size on the thread takes it back at the cost of a few
// instructions. The lists hold at most kMaxCachedBytes; beyond that, blocks
// go back to the heap. When the thread ends, its lists are emptied.

#include <array>
#include <bit>
#include <cstdlib>
#include <new>

#include "tokens/pool.hpp"

namespace tokens::pool {

namespace {

constexpr std::size_t kMinShift = std::countr_zero(kMinBlock);
constexpr std::size_t kClasses = std::countr_zero(kMaxPooled) - kMinShift + 1;
constexpr std::size_t kMaxCachedBytes = std::size_t{256} << 20;  // the trees of ~500k input tokens

// Under AddressSanitizer every block goes back to the heap at once, so that
// a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it stays usable while other per-thread objects are
// destroyed at thread exit (a thread-local token stream freeing its blocks
// then): once `closed` is set, blocks go to the heap directly.
struct Cache {
    std::array<FreeBlock*, kClasses> lists{};
    std::size_t cached_bytes = 0;
    bool registered = false;
    bool closed = false;
};
thread_local Cache cache;

// Empties the lists when the thread ends.
struct Closer {
    ~Closer() {
        cache.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = cache.lists[c]) {
                cache.lists[c] = block->next;
                ::operator delete(block);
            }
        }
        cache.cached_bytes = 0;
    }
};

std::size_t class_of(std::size_t bytes) {
    return bytes <= kMinBlock ? 0 : std::bit_width(bytes - 1) - kMinShift;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes > kMaxPooled) {
        return ::operator new(bytes);
    }
    const std::size_t c = class_of(bytes);
    Cache& local = cache;
    if (FreeBlock* block = local.lists[c]) {
        local.lists[c] = block->next;
        local.cached_bytes -= kMinBlock << c;
        return block;
    }
    return ::operator new(kMinBlock << c);
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (bytes > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = class_of(bytes);
    Cache& local = cache;
    if (!kKeepBlocks || local.closed || local.cached_bytes + (kMinBlock << c) > kMaxCachedBytes) {
        ::operator delete(block);
        return;
    }
    if (!local.registered) {
        // The first block this thread keeps: make sure the lists are emptied
        // when the thread ends.
        thread_local Closer closer;
        local.registered = true;
    }
    auto* free_block = static_cast<FreeBlock*>(block);
    free_block->next = local.lists[c];
    local.lists[c] = free_block;
    local.cached_bytes += kMinBlock << c;
}

}  // namespace tokens::pool
