/*
 * Tests the next token against alternatives and remembers each one that failed, so that error()
 * can name what was tried. The specific peeks all go through peek(), which records the text to
 * show. Nothing here consumes tokens; the caller advances after a match.
 */
#include "syntax/lookahead.hpp"

#include <algorithm>

namespace syntax {

namespace {

// Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) about
// `"`" + std::string(...)`.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('`');
    out.append(text);
    out.push_back('`');
    return out;
}

std::string delimiter_name(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return "parentheses";
        case Delimiter::Brace:
            return "curly braces";
        case Delimiter::Bracket:
            return "square brackets";
        case Delimiter::None:
            return "invisible group";
    }
    // Reached only by a value outside the enumerators; it makes every path return a name.
    return "group";
}

}  // namespace

bool Lookahead::peek(bool matches, std::string display) {
    // An alternative is recorded only when it fails, and only once, so testing it twice does not
    // repeat it in the message. Order of testing is order of listing.
    if (!matches && std::find(tried_.begin(), tried_.end(), display) == tried_.end()) {
        tried_.push_back(std::move(display));
    }
    return matches;
}

bool Lookahead::peek_punct(std::string_view p) {
    return peek(cursor_->peek_puncts(p), quoted(p));
}

bool Lookahead::peek_keyword(std::string_view kw) {
    return peek(cursor_->peek_keyword(kw), quoted(kw));
}

bool Lookahead::peek_ident() {
    return peek(cursor_->peek_ident(), "identifier");
}

bool Lookahead::peek_literal() {
    return peek(cursor_->peek_literal(), "literal");
}

bool Lookahead::peek_group(Delimiter d) {
    return peek(cursor_->peek_group(d), delimiter_name(d));
}

Error Lookahead::error() const {
    // With no failed test on record there is nothing to name, so the message only says whether the
    // input ended or a token was unexpected.
    if (tried_.empty()) {
        if (cursor_->at_end()) {
            return Error(cursor_->end_span(), "unexpected end of input");
        }
        return cursor_->error("unexpected token");
    }
    std::string message;
    // The wording follows the count: a struct body tested for a brace and a `;` gives "expected
    // curly braces or `;`", and three or more alternatives become a list after "expected one of:".
    if (tried_.size() == 1) {
        message = "expected " + tried_[0];
    } else if (tried_.size() == 2) {
        message = "expected " + tried_[0] + " or " + tried_[1];
    } else {
        message = "expected one of: ";
        for (std::size_t i = 0; i < tried_.size(); ++i) {
            if (i > 0) {
                message += ", ";
            }
            message += tried_[i];
        }
    }
    return cursor_->error(std::move(message));
}

}  // namespace syntax
