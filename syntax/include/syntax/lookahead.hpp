#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "syntax/cursor.hpp"

namespace syntax {

// A one-token lookahead that remembers what was tried, so that its error
// reads "expected X", "expected X or Y" or "expected one of: X, Y, Z" (as a
// cursor error, so prefixed at the end of input). With nothing tried it is
// "unexpected token" / "unexpected end of input".
class Lookahead {
  public:
    explicit Lookahead(const Cursor& cursor) : cursor_(&cursor) {}

    bool peek_punct(std::string_view p);     // shown as `p`
    bool peek_keyword(std::string_view kw);  // shown as `kw`
    bool peek_ident();                       // shown as identifier
    bool peek_literal();                     // shown as literal
    bool peek_group(Delimiter d);            // parentheses, curly braces, square brackets
    // Any test of the caller's own, shown as `display`.
    bool peek(bool matches, std::string display);

    Error error() const;

  private:
    const Cursor* cursor_;
    std::vector<std::string> tried_;
};

}  // namespace syntax
