#pragma once

// The container of one level of a token stream.
//
// Macro expansion builds and drops a great many short lists of tokens: every
// quoted template, every interpolated value, every group. Two things make a
// general-purpose vector slow at that:
//
// - each buffer is a malloc and a free of a few hundred bytes to a few
//   kilobytes, which glibc serves from its slower bins;
// - growing a list, or appending one list to another, moves every token one
//   at a time through its move constructor and then runs the destructor of
//   each moved-from token.
//
// `TreeList` takes its buffers from a per-thread cache of power-of-two sized
// blocks (so a buffer freed by one list is handed to the next one as is), and
// relocates its elements with memcpy: it requires of T that a byte copy of a
// value, with the original then forgotten, is the same value. Token trees
// are that: no part of one points into itself (their text is inline bytes or
// a heap pointer, their groups own a TreeList).

#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "tokens/pool.hpp"

namespace tokens {

template <class T>
class TreeList {
  public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    TreeList() noexcept = default;
    TreeList(TreeList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TreeList& operator=(TreeList&& other) noexcept {
        if (this != &other) {
            destroy_all();
            release_buffer();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    TreeList(const TreeList& other) { insert(end(), other.begin(), other.end()); }
    TreeList& operator=(const TreeList& other) {
        if (this != &other) {
            TreeList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ~TreeList() {
        destroy_all();
        release_buffer();
    }

    bool empty() const { return size_ == 0; }
    size_type size() const { return size_; }
    size_type capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    T& operator[](size_type i) { return data_[i]; }
    const T& operator[](size_type i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // Room for `n` elements in all; the capacity becomes a power of two.
    void reserve(size_type n) {
        if (n > capacity_) {
            relocate_to(pool::round_up(n));
        }
    }

    // Room for `n` more elements; growth at least doubles the capacity, so
    // that appending again and again stays linear.
    void reserve_more(size_type n) {
        if (size_ + n > capacity_) {
            const size_type grown = 2 * capacity_;
            relocate_to(pool::round_up(size_ + n > grown ? size_ + n : grown));
        }
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) {
            return emplace_back_growing(std::forward<Args>(args)...);
        }
        return construct_at_end(std::forward<Args>(args)...);
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void push_back(const T& value) { emplace_back(value); }
    void pop_back() {
        --size_;
        data_[size_].~T();
    }

    // Inserts [first, last) before `pos`, shifting the tail by relocation.
    template <class It>
    iterator insert(const_iterator pos, It first, It last) {
        const size_type at = static_cast<size_type>(pos - data_);
        const auto n = static_cast<size_type>(std::distance(first, last));
        if (n == 0) {
            return data_ + at;
        }
        reserve_more(n);
        T* hole = data_ + at;
        if (at < size_) {
            std::memmove(static_cast<void*>(hole + n), static_cast<const void*>(hole),
                         (size_ - at) * sizeof(T));
        }
        // The elements are built in place; should one throw, the tail is put
        // back and what was built so far is dropped, so the list stays whole.
        size_type built = 0;
        try {
            for (; first != last; ++first, ++built) {
                ::new (static_cast<void*>(hole + built)) T(*first);
            }
        } catch (...) {
            for (size_type i = 0; i < built; ++i) {
                hole[i].~T();
            }
            if (at < size_) {
                std::memmove(static_cast<void*>(hole), static_cast<const void*>(hole + n),
                             (size_ - at) * sizeof(T));
            }
            throw;
        }
        size_ += n;
        return hole;
    }

    // Moves every element of `other` to the end of this list, by relocation;
    // `other` is left empty. When this list is empty and small, it takes
    // `other`'s buffer instead.
    void append_relocating(TreeList&& other) {
        if (other.size_ == 0) {
            return;
        }
        if (size_ == 0 && capacity_ < other.size_) {
            *this = std::move(other);
            return;
        }
        reserve_more(other.size_);
        std::memcpy(static_cast<void*>(data_ + size_), static_cast<const void*>(other.data_),
                    other.size_ * sizeof(T));
        size_ += other.size_;
        other.size_ = 0;  // relocated: nothing of `other` is destroyed
    }

    // Appends byte copies of the `n` elements from `first`. Only for elements
    // that own nothing and whose copy is their bytes (a token tree that is no
    // group and whose text is inline), which it saves a copy constructor each.
    void append_bitwise(const T* first, size_type n) {
        reserve_more(n);
        // The runs are mostly a few elements long: copied element by element
        // in fixed-size moves, they cost less than a call of memcpy.
        struct Bytes {
            unsigned char bytes[sizeof(T)];
        };
        auto* to = reinterpret_cast<Bytes*>(data_ + size_);
        const auto* from = reinterpret_cast<const Bytes*>(first);
        if (n <= kShortRun) {
            for (size_type i = 0; i < n; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
        }
        size_ += n;
    }

    void clear() {
        destroy_all();
        size_ = 0;
    }

    // For a caller that has destroyed or moved away the elements itself (the
    // iterative teardown of nested streams): empties the list without running
    // any element's destructor. The buffer stays.
    void forget_elements() noexcept { size_ = 0; }

  private:
    static constexpr size_type kShortRun = 16;

    void destroy_all() noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (size_type i = 0; i < size_; ++i) {
                data_[i].~T();
            }
        }
        size_ = 0;
    }
    void release_buffer() noexcept {
        if (data_ != nullptr) {
            pool::deallocate(data_, block_bytes(capacity_));
            data_ = nullptr;
            capacity_ = 0;
        }
    }
    static size_type block_bytes(size_type capacity) {
        const size_type bytes = capacity * sizeof(T);
        return bytes < pool::kMinBlock ? pool::kMinBlock : bytes;
    }
    // The arguments may be an element of this list: the value is built
    // before the buffer moves. Out of line, as growing is the rare case.
    template <class... Args>
    [[gnu::noinline]] T& emplace_back_growing(Args&&... args) {
        T value(std::forward<Args>(args)...);
        reserve_more(1);
        return construct_at_end(std::move(value));
    }
    template <class... Args>
    T& construct_at_end(Args&&... args) {
        T* slot = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        ++size_;  // only once the element stands
        return *slot;
    }
    // Moves the elements to a buffer of `capacity` (a power of two) elements.
    void relocate_to(size_type capacity) {
        if (capacity > static_cast<size_type>(-1) / 2 / sizeof(T)) {
            throw std::bad_alloc();
        }
        // Small element counts share the smallest block, so use all of it.
        while (capacity * sizeof(T) < pool::kMinBlock) {
            capacity *= 2;
        }
        T* fresh = static_cast<T*>(pool::allocate(block_bytes(capacity)));
        if (size_ != 0) {
            std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_),
                        size_ * sizeof(T));
        }
        if (data_ != nullptr) {
            pool::deallocate(data_, block_bytes(capacity_));
        }
        data_ = fresh;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    size_type size_ = 0;
    size_type capacity_ = 0;
};

}  // namespace tokens
