#pragma once

// Path rules shared by the path, type and expression parsers.

#include "syntax/path.hpp"

namespace syntax::detail {

enum class PathStyle {
    Type,    // `B<T>` and `f::<T>`
    TypeFn,  // as Type, and `Fn(A) -> B`
    Expr,    // only `f::<T>`
    Mod,     // no arguments
};

// One segment identifier: any non-keyword, or `self`, `Self`, `super`,
// `crate`.
Result<Ident> parse_segment_ident(Cursor& input);
// The arguments after a segment identifier, if the style allows them here.
Result<PathArguments> parse_arguments(Cursor& input, PathStyle style);
// Further `::segment`s of `path`.
Result<void> parse_more_segments(Cursor& input, Path& path, PathStyle style);
Result<Path> parse_path(Cursor& input, PathStyle style);
// A qualified path from its `<`: `<T as Trait>::rest` or `<T>::rest`.
Result<void> parse_qualified_path(Cursor& input, PathStyle style);
// `<...>` from the `<` through the matching `>`, as written.
Result<TokenStream> parse_angle_arguments(Cursor& input);

}  // namespace syntax::detail
