#pragma once

// What the generator's files share.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tokens/quote.hpp"
#include "velk_macro_utils/token_helpers.hpp"
#include "vsn/codegen.hpp"

namespace vsn::detail {

using tokens::each;
using tokens::quote;
using tokens::quote_into;
using tokens::TokenTree;
using velk_macro_utils::usize_literal;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

inline void compile_error(TokenStream& out, Span span, std::string message) {
    Error(span, std::move(message)).to_tokens(out);
}

// The field names of one braced list seen so far, compared by their text as
// written: a scan of a small inline table while the list is short, a hash
// set once it is long.
class FieldNames {
  public:
    // False when the name was seen before.
    bool insert(const Ident& name) {
        if (large_.empty()) {
            for (std::size_t i = 0; i < small_count_; ++i) {
                if (small_[i]->text == name.text && small_[i]->raw == name.raw) {
                    return false;
                }
            }
            if (small_count_ < kSmall) {
                small_[small_count_++] = &name;
                return true;
            }
            for (const Ident* seen : small_) {
                large_.insert(seen->written());
            }
        }
        return large_.insert(name.written()).second;
    }

  private:
    static constexpr std::size_t kSmall = 16;
    std::array<const Ident*, kSmall> small_{};
    std::size_t small_count_ = 0;
    std::unordered_set<std::string> large_;
};

// The literal form of a typed value with its fields rendered without
// context; what it cannot write becomes a compile error in place.
void literal_free(const VsnType& type, TokenStream& out);

}  // namespace vsn::detail
