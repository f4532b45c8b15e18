#pragma once

#include <cstdint>
#include <string_view>

#include "syntax/path.hpp"

namespace velk_macro_utils {

// What a path names, judged by the letter case of its last two segments
// (the scene notation has no keywords to tell a type from a function or a
// constant):
//
//   Type          `Foo`, `a::Foo`, `T`
//   Enum          `Foo::Bar`, `Option::Some`, `Self::Children`
//   Const         `MAX`, `consts::PI`
//   TypeConst     `Foo::MAX`
//   TypeFunction  `Foo::new`, `List::<T>::new`
//   Function      `foo`, `a::foo`, `_Foo`
class PathType {
  public:
    enum Value : std::uint8_t { Type, Enum, Const, TypeConst, TypeFunction, Function };

    constexpr PathType(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Classifies `path`; a path without segments is a `Type`. (Named `new_`
    // because `new` is reserved in C++.)
    static PathType new_(const syntax::Path& path);

    // The variant's name: "Type", "Enum", "Const", "TypeConst",
    // "TypeFunction" or "Function".
    std::string_view name() const;

  private:
    Value value_;
};

// Whether an identifier's text is a constant name: more than one byte long
// and without a lower-case letter (`AB`, `A1`, `A_B`, `MAX`, `Ä`; not `A`,
// `T` or `Ab`).
bool is_const(std::string_view text);

}  // namespace velk_macro_utils
