#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace tokens {

// The text of an identifier or literal. Almost every such text is short, so
// up to `kInline` bytes live inside the value and only longer ones go to the
// heap: copying a token (which quoting and code generation do all the time)
// then costs no allocation, and a token stays small enough that large
// streams keep fitting in cache. It reads like a `std::string_view` and
// converts to one implicitly; `str()` makes a `std::string`.
class Text {
  public:
    static constexpr std::size_t kInline = 31;

    Text() noexcept { set_inline_size(0); }
    Text(std::string_view s) { assign_new(s); }
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const std::string& s) : Text(std::string_view(s)) {}
    Text(const Text& other) {
        if (other.is_heap()) {
            assign_new(other.view());
        } else {
            // An inline text is its bytes: one fixed-size copy.
            std::memcpy(static_cast<void*>(this), &other, sizeof(Text));
        }
    }
    Text(Text&& other) noexcept {
        std::memcpy(static_cast<void*>(this), &other, sizeof(Text));
        other.set_inline_size(0);
    }
    Text& operator=(const Text& other) {
        if (this != &other) {
            *this = other.view();
        }
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(static_cast<void*>(this), &other, sizeof(Text));
            other.set_inline_size(0);
        }
        return *this;
    }
    Text& operator=(std::string_view s) {
        // `s` may point into this text: build the new value first.
        Text copy(s);
        return *this = std::move(copy);
    }
    Text& operator=(const char* s) { return *this = std::string_view(s); }
    Text& operator=(const std::string& s) { return *this = std::string_view(s); }
    ~Text() { release(); }

    const char* data() const { return is_heap() ? heap_data() : raw_; }
    std::size_t size() const { return is_heap() ? heap_size() : inline_size(); }
    bool empty() const { return size() == 0; }
    char operator[](std::size_t i) const { return data()[i]; }
    char front() const { return data()[0]; }
    char back() const { return data()[size() - 1]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }

    // Whether the text lives on the heap (it is longer than kInline).
    bool on_heap() const { return is_heap(); }

    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    explicit operator std::string() const { return str(); }

    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    bool starts_with(char c) const { return view().starts_with(c); }
    bool ends_with(std::string_view s) const { return view().ends_with(s); }
    bool ends_with(char c) const { return view().ends_with(c); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return view().find(s, pos); }
    std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return view().substr(pos, n);
    }

    friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
    friend bool operator==(const Text& a, const std::string& b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const Text& a, std::string_view b) {
        return a.view() <=> b;
    }

    friend std::string operator+(const Text& a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a.view()).append(b);
        return out;
    }
    friend std::string operator+(std::string_view a, const Text& b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a).append(b.view());
        return out;
    }
    friend std::string operator+(const Text& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const char* a, const Text& b) { return std::string_view(a) + b; }
    friend std::string operator+(const Text& a, const std::string& b) {
        return a + std::string_view(b);
    }
    friend std::string operator+(const std::string& a, const Text& b) {
        return std::string_view(a) + b;
    }
    friend std::string operator+(std::string&& a, const Text& b) {
        a.append(b.view());
        return std::move(a);
    }

    friend std::ostream& operator<<(std::ostream& os, const Text& t) { return os << t.view(); }

  private:
    static constexpr unsigned char kHeap = 0xFF;

    // Inline: the bytes from the start, the size in the last byte. Heap: the
    // pointer and the size in the first sixteen bytes, kHeap in the last.
    unsigned char tag() const { return static_cast<unsigned char>(raw_[kInline]); }
    void set_tag(unsigned char t) { raw_[kInline] = static_cast<char>(t); }
    bool is_heap() const { return tag() == kHeap; }
    std::size_t inline_size() const { return tag(); }
    void set_inline_size(std::size_t n) { set_tag(static_cast<unsigned char>(n)); }
    char* heap_data() const {
        char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    std::size_t heap_size() const {
        std::size_t n;
        std::memcpy(&n, raw_ + sizeof(char*), sizeof n);
        return n;
    }

    void assign_new(std::string_view s) {
        if (s.size() <= kInline) {
            copy_short(s.data(), s.size());
            set_inline_size(s.size());
        } else {
            char* p = new char[s.size()];
            std::memcpy(p, s.data(), s.size());
            const std::size_t n = s.size();
            std::memcpy(raw_, &p, sizeof p);
            std::memcpy(raw_ + sizeof p, &n, sizeof n);
            set_tag(kHeap);
        }
    }
    // Copies n <= kInline bytes into raw_ with two fixed-size copies that
    // may overlap (first and last 8, or 16, bytes), which the compiler turns
    // into a few moves instead of a call to memcpy.
    void copy_short(const char* from, std::size_t n) {
        if (n >= 16) {
            std::memcpy(raw_, from, 16);
            std::memcpy(raw_ + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(raw_, from, 8);
            std::memcpy(raw_ + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(raw_, from, 4);
            std::memcpy(raw_ + n - 4, from + n - 4, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                raw_[i] = from[i];
            }
        }
    }
    void release() {
        if (is_heap()) {
            delete[] heap_data();
        }
    }

    alignas(8) char raw_[kInline + 1];
};

static_assert(sizeof(Text) == 32);

}  // namespace tokens

template <>
struct std::hash<tokens::Text> {
    std::size_t operator()(const tokens::Text& t) const noexcept {
        return std::hash<std::string_view>()(t.view());
    }
};
