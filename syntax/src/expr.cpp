/*
 * Recognises one Rust expression and reports the kind of its outermost node, its path if one was
 * kept, and its tokens, without building a tree. Control runs from parse_top to parse_expr, which
 * climbs by operator precedence and takes operands from parse_unary, which goes on to
 * parse_primary and then parse_postfix. Nested expressions come back into parse_expr, while the
 * content of blocks, struct literals, macro calls and patterns is stepped over unread. The
 * functions share one cursor that moves forward as tokens are accepted, and Restrictions carry
 * down what the surroundings permit. A failed parse does not put the cursor back.
 */
#include "syntax/expr.hpp"

#include <array>

#include "path_detail.hpp"
#include "syntax/ident.hpp"
#include "syntax/lifetime.hpp"
#include "syntax/lit.hpp"
#include "syntax/type.hpp"

namespace syntax {

namespace {

using Kind = Expr::Kind;

// What the position allows: a struct literal after a path (not in a
// condition, where `{` opens the block), and `let` (only in a condition).
struct Restrictions {
    // The defaults suit the inside of parentheses and brackets, where a `{` after a path cannot be
    // the block of an enclosing condition.
    bool allow_struct = true;
    bool allow_let = false;
};

// What the top node of a parsed expression is.
struct Parsed {
    Kind kind = Kind::Path;
    // Set for plain paths, macro calls and struct literals. A qualified path such as `<T as
    // Trait>::f` leaves it empty and sets qself instead.
    std::optional<Path> path;
    bool qself = false;
};

Parsed of(Kind kind) {
    return Parsed{kind, std::nullopt, false};
}

// Binding strength, loosest first.
enum Prec : int {
    // The numeric order is used directly: parse_expr compares these values and passes the level
    // plus one for a right operand, so levels must stay consecutive and sorted. kAny lies below
    // every operator and therefore accepts them all.
    kAny = 0,
    kAssign,
    kRange,
    kOr,
    kAnd,
    kCompare,
    kBitOr,
    kBitXor,
    kBitAnd,
    kShift,
    kSum,
    kProduct,
    kCast,
};

struct BinOp {
    std::string_view text;
    Prec prec;
};

// Longer operators first, so that `<<=` is not read as `<`.
constexpr std::array<BinOp, 29> kBinOps = {{
    {"<<=", kAssign}, {">>=", kAssign}, {"..=", kRange},  {"...", kRange},  {"+=", kAssign},
    {"-=", kAssign},  {"*=", kAssign},  {"/=", kAssign},  {"%=", kAssign},  {"^=", kAssign},
    {"&=", kAssign},  {"|=", kAssign},  {"==", kCompare}, {"!=", kCompare}, {"<=", kCompare},
    {">=", kCompare}, {"&&", kAnd},     {"||", kOr},      {"<<", kShift},   {">>", kShift},
    {"..", kRange},   {"=", kAssign},   {"<", kCompare},  {">", kCompare},  {"+", kSum},
    {"-", kSum},      {"*", kProduct},  {"/", kProduct},  {"%", kProduct},
}};
// Tried after kBinOps, so that `&&`, `||`, `&=`, `|=` and `^=` are matched whole before their
// first character could match here.
constexpr std::array<BinOp, 3> kBitOps = {{{"&", kBitAnd}, {"^", kBitXor}, {"|", kBitOr}}};

// The binary operator at the cursor, if any; `=>` and `->` are none.
const BinOp* peek_binop(const Cursor& input) {
    // Without this check `=>` would match `=` as an assignment and `->` would match `-` as a
    // subtraction.
    if (input.peek_puncts("=>") || input.peek_puncts("->")) {
        return nullptr;
    }
    for (const BinOp& op : kBinOps) {
        if (input.peek_puncts(op.text)) {
            return &op;
        }
    }
    for (const BinOp& op : kBitOps) {
        if (input.peek_puncts(op.text)) {
            return &op;
        }
    }
    return nullptr;
}

// Counts token trees, and each punctuation character is a tree of its own, so `..=` takes 3. The
// caller must already have peeked that many, because next() needs a tree to return.
void skip(Cursor& input, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        input.next();
    }
}

// The lifetime fills two trees, the quote and the name, which puts the colon at offset 2. A joint
// second colon at offset 3 means `::`, so that is not a label.
bool peek_label(const Cursor& input) {
    return Lifetime::peek(input) && input.peek_punct(':', 2) &&
           !(input.peek_tree(2)->punct().spacing == Spacing::Joint && input.peek_punct(':', 3));
}

// These keywords are sent to the path parser, since they can stand as path segments.
bool is_path_keyword(std::string_view text) {
    return text == "self" || text == "Self" || text == "super" || text == "crate";
}

// Keywords that begin an expression.
bool is_expr_keyword(std::string_view text) {
    static constexpr std::array<std::string_view, 19> kStarts = {
        "async",  "break", "const", "continue", "false",  "for",  "if",
        "let",    "loop",  "match", "move",     "return", "self", "Self",
        "static", "super", "true",  "unsafe",   "while",
    };
    for (std::string_view kw : kStarts) {
        if (kw == text) {
            return true;
        }
    }
    return text == "crate" || text == "_";
}

// Whether the next token can begin an expression: decides whether `..`,
// `return` and `break` take an operand.
bool can_begin_expr(const Cursor& input, const Restrictions& r) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr) {
        return false;
    }
    if (t->is_literal()) {
        return true;
    }
    if (t->is_ident()) {
        const Ident& ident = t->ident();
        // A raw identifier such as `r#if` is an ordinary name even though its text is a keyword.
        // Keywords like `else` or `in` cannot start an operand.
        return ident.raw || !is_keyword(ident.text) || is_expr_keyword(ident.text);
    }
    if (t->is_group()) {
        // Where struct literals are barred, a brace belongs to the enclosing construct: in `match
        // x.. { }` the range has no end and the brace holds the arms.
        return !t->is_group(Delimiter::Brace) || r.allow_struct;
    }
    switch (t->punct().ch) {
        case '-':
        case '!':
        case '*':
        case '&':
        case '|':
        case '<':
        case '\'':
        case '#':
            return true;
        case '.':
            // A lone `.` or `:` continues something or separates it, and only the doubled forms
            // begin an operand: a range without a start, or a path from the root.
            return input.peek_puncts("..");
        case ':':
            return input.peek_puncts("::");
        default:
            return false;
    }
}

// Reads operators that bind at least as tightly as min_prec and leaves the cursor on the first
// looser one for the caller. Declared early because operands, groups and conditions recurse into
// it.
Result<Parsed> parse_expr(Cursor& input, Prec min_prec, Restrictions r);
Result<Parsed> parse_unary(Cursor& input, Restrictions r);

// The brace group is a single tree, so one next() passes the whole block. Its statements are not
// examined.
Result<void> expect_block(Cursor& input) {
    if (!input.peek_group(Delimiter::Brace)) {
        return std::unexpected(input.error("expected `{`"));
    }
    input.next();
    return {};
}

// The comma-separated expressions of a `( )` or `[ ]` group; counts them and
// notes a trailing comma.
Result<void> parse_comma_list(Cursor& inner, std::size_t& count, bool& trailing) {
    count = 0;
    trailing = false;
    // `(a, b,)` ends with a count of 2 and trailing set, and an empty group gives 0 and false. The
    // flag is cleared after each expression, so it reflects the last thing read.
    while (!inner.at_end()) {
        TRY(parse_expr(inner, kAny, Restrictions{}));
        ++count;
        trailing = false;
        if (inner.at_end()) {
            break;
        }
        TRY(inner.parse_one_punct(','));
        trailing = true;
    }
    return {};
}

// Tokens up to (not including) the first top-level `stop` keyword or a
// single `=` (for `let`), for patterns that this library does not read.
Result<void> skip_pattern(Cursor& input, std::string_view stop_keyword, std::string what) {
    bool any = false;
    for (;;) {
        if (input.at_end()) {
            return std::unexpected(input.error(std::move(what)));
        }
        if (input.peek_puncts("..=")) {
            // A range pattern `1..=5`, whose `=` ends nothing.
            skip(input, 3);
            any = true;
            continue;
        }
        if (!stop_keyword.empty() && input.peek_keyword(stop_keyword)) {
            // The stop token is left unread, so callers step over it themselves with next().
            // Groups are passed as single trees, which hides stop tokens nested inside them.
            break;
        }
        if (stop_keyword.empty() && input.peek_punct('=') && !input.peek_puncts("==") &&
            !input.peek_puncts("=>")) {
            break;
        }
        input.next();
        any = true;
    }
    // Catches a stop token that comes first, as in `for in xs`, where there is nothing to bind.
    if (!any) {
        return std::unexpected(input.error("expected pattern"));
    }
    return {};
}

// `|a, b: u8| body`, `|x| -> T { body }`, after `move`/`async`/`static`.
Result<Parsed> parse_closure(Cursor& input, Restrictions r) {
    // An empty parameter list arrives as two joined bars and has to be tested first, or the second
    // bar would be left to end the list by a different route.
    if (input.peek_puncts("||")) {
        skip(input, 2);
    } else {
        TRY(input.parse_one_punct('|'));
        // Parameters cannot hold a bare `|` outside a group.
        while (!input.peek_punct('|')) {
            if (input.at_end()) {
                return std::unexpected(input.error("expected `|`"));
            }
            input.next();
        }
        input.next();
    }
    // With a return type the body must be a brace block. Without one it is any expression.
    if (input.peek_puncts("->")) {
        TRY(input.parse_punct("->"));
        TRY(Type::parse_no_plus(input));
        TRY_VOID(expect_block(input));
        return of(Kind::Closure);
    }
    // Parsing from kAny lets the body reach as far as it can, so `|x| x + 1` is a closure over the
    // sum and not a closure plus one. `let` is switched off even if the closure stands in a
    // condition.
    TRY(parse_expr(input, kAny, Restrictions{r.allow_struct, false}));
    return of(Kind::Closure);
}

Result<Parsed> parse_if(Cursor& input) {
    input.next();  // `if`
    // Struct literals are barred so that in `if x { }` the brace is left for expect_block, and
    // `let` is allowed for `if let` conditions.
    TRY(parse_expr(input, kAny, Restrictions{false, true}));
    TRY_VOID(expect_block(input));
    if (input.peek_keyword("else")) {
        input.next();
        if (input.peek_keyword("if")) {
            // The nested call reads the rest of the chain and its result is dropped, so `if a {}
            // else if b {} else {}` yields one If.
            TRY(parse_if(input));
        } else {
            TRY_VOID(expect_block(input));
        }
    }
    return of(Kind::If);
}

// Expressions that begin with a keyword, or nothing when `kw` is none of
// them.
Result<std::optional<Parsed>> parse_keyword_expr(Cursor& input, std::string_view kw,
                                                 Restrictions r) {
    // A branch that matches consumes its keyword first. If none matches, the cursor has not moved
    // and the empty result lets parse_primary report the error.
    if (kw == "if") {
        return parse_if(input);
    }
    if (kw == "match") {
        input.next();
        TRY(parse_expr(input, kAny, Restrictions{false, false}));
        TRY_VOID(expect_block(input));
        return of(Kind::Match);
    }
    if (kw == "loop") {
        input.next();
        TRY_VOID(expect_block(input));
        return of(Kind::Loop);
    }
    if (kw == "while") {
        input.next();
        TRY(parse_expr(input, kAny, Restrictions{false, true}));
        TRY_VOID(expect_block(input));
        return of(Kind::While);
    }
    if (kw == "for") {
        input.next();
        TRY_VOID(skip_pattern(input, "in", "expected `in`"));
        // skip_pattern stopped on `in`, which is passed here before the iterated expression is
        // read.
        input.next();
        TRY(parse_expr(input, kAny, Restrictions{false, false}));
        TRY_VOID(expect_block(input));
        return of(Kind::ForLoop);
    }
    if (kw == "unsafe" || kw == "const") {
        input.next();
        TRY_VOID(expect_block(input));
        return of(kw == "unsafe" ? Kind::Unsafe : Kind::Const);
    }
    if (kw == "async") {
        input.next();
        if (input.peek_keyword("move")) {
            input.next();
        }
        // Also true for `||`, since its first character is a bar; parse_closure then tells the two
        // forms apart. With no bar this is an async block.
        if (input.peek_punct('|')) {
            return parse_closure(input, r);
        }
        TRY_VOID(expect_block(input));
        return of(Kind::Async);
    }
    if (kw == "move" || kw == "static") {
        input.next();
        if (kw == "static" && input.peek_keyword("move")) {
            input.next();
        }
        // Neither `move` nor `static` introduces a block here, so a closure has to follow.
        if (!input.peek_punct('|')) {
            return std::unexpected(input.error("expected `|`"));
        }
        return parse_closure(input, r);
    }
    if (kw == "return") {
        input.next();
        // The operand is optional: in `return;` or `return)` nothing can begin, and the keyword
        // stands alone. A `{` counts as an operand only where r permits it.
        if (can_begin_expr(input, r)) {
            TRY(parse_expr(input, kAny, Restrictions{r.allow_struct, false}));
        }
        return of(Kind::Return);
    }
    if (kw == "break") {
        input.next();
        // The label comes before the value, as in `break 'outer x`, and both parts are optional.
        if (Lifetime::peek(input)) {
            TRY(Lifetime::parse(input));
        }
        if (can_begin_expr(input, r)) {
            TRY(parse_expr(input, kAny, Restrictions{r.allow_struct, false}));
        }
        return of(Kind::Break);
    }
    if (kw == "continue") {
        input.next();
        if (Lifetime::peek(input)) {
            TRY(Lifetime::parse(input));
        }
        return of(Kind::Continue);
    }
    // Outside a condition `let` falls through to the empty result, so it ends as "expected
    // expression".
    if (kw == "let" && r.allow_let) {
        input.next();
        TRY_VOID(skip_pattern(input, "", "expected `=`"));
        input.next();
        // `let p = a && b` keeps `&& b` for the condition's chain.
        TRY(parse_expr(input, kCompare, Restrictions{false, false}));
        return of(Kind::Let);
    }
    if (kw == "true" || kw == "false") {
        input.next();
        return of(Kind::Lit);
    }
    if (kw == "_") {
        input.next();
        return of(Kind::Infer);
    }
    return std::optional<Parsed>();
}

// A path, then what a path can go on with: `!` and a group (a macro call),
// or `{ ... }` (a struct literal, where allowed).
Result<Parsed> parse_path_expr(Cursor& input, Restrictions r) {
    Parsed out;
    if (input.peek_punct('<')) {
        // `<T as Trait>::f`
        TRY_VOID(detail::parse_qualified_path(input, detail::PathStyle::Expr));
        out.kind = Kind::Path;
        // The qualified path is checked but not stored, so this flag is all that tells the caller
        // about it.
        out.qself = true;
        return out;
    }
    Path path = TRY(Path::parse_in_expr(input));
    // `a != b` also starts with `!` after a path, so the joined pair is ruled out first. A path
    // that ends in generic arguments cannot name a macro.
    if (input.peek_punct('!') && !input.peek_puncts("!=") &&
        path.segments.back().arguments.empty()) {
        // Looks past `!` on a copy and commits with advance_to only when a group follows.
        // Otherwise the `!` stays unread.
        Cursor ahead = input.fork();
        ahead.next();
        if (ahead.peek_group(Delimiter::Parenthesis) || ahead.peek_group(Delimiter::Bracket) ||
            ahead.peek_group(Delimiter::Brace)) {
            ahead.next();
            input.advance_to(ahead);
            out.kind = Kind::Macro;
            out.path = std::move(path);
            return out;
        }
    }
    // Without the restriction check, `if x { }` would take the block as the fields of a struct
    // named `x`.
    if (r.allow_struct && input.peek_group(Delimiter::Brace)) {
        input.next();
        out.kind = Kind::Struct;
        out.path = std::move(path);
        return out;
    }
    out.kind = Kind::Path;
    out.path = std::move(path);
    return out;
}

Result<Parsed> parse_primary(Cursor& input, Restrictions r) {
    const TokenTree* t = input.peek_tree();
    if (t == nullptr) {
        return std::unexpected(input.error("expected expression"));
    }
    if (t->is_literal()) {
        input.next();
        return of(Kind::Lit);
    }
    if (t->is_group(Delimiter::Parenthesis)) {
        Cursor inner = Cursor::over_group(input.next().group());
        std::size_t count = 0;
        bool trailing = false;
        TRY_VOID(parse_comma_list(inner, count, trailing));
        // The trailing comma decides: `(a)` is Paren, `(a,)` is a one-element Tuple, and `()` with
        // a count of 0 is also a Tuple.
        return of(count == 1 && !trailing ? Kind::Paren : Kind::Tuple);
    }
    if (t->is_group(Delimiter::Bracket)) {
        Cursor inner = Cursor::over_group(input.next().group());
        if (inner.at_end()) {
            return of(Kind::Array);
        }
        // Both array forms start with an expression, so it is read before the next token picks
        // `[x; n]` or `[a, b]`.
        TRY(parse_expr(inner, kAny, Restrictions{}));
        if (inner.peek_punct(';')) {
            inner.next();
            TRY(parse_expr(inner, kAny, Restrictions{}));
            // The repeat form holds exactly two expressions, so anything after the length is an
            // error.
            if (!inner.at_end()) {
                return std::unexpected(inner.error("unexpected token, expected `]`"));
            }
            return of(Kind::Array);
        }
        if (!inner.at_end()) {
            // The first element is already read, so its comma is taken here and the list reads
            // what remains. For `[a,]` that remainder is empty, which is accepted.
            TRY(inner.parse_one_punct(','));
            std::size_t count = 0;
            bool trailing = false;
            TRY_VOID(parse_comma_list(inner, count, trailing));
        }
        return of(Kind::Array);
    }
    if (t->is_group(Delimiter::Brace)) {
        input.next();
        return of(Kind::Block);
    }
    if (t->is_punct('|')) {
        return parse_closure(input, r);
    }
    if (peek_label(input)) {
        // Passes the quote, the name and the colon of the label.
        skip(input, 3);
        const TokenTree* after = input.peek_tree();
        if (after != nullptr &&
            (after->is_ident("loop") || after->is_ident("while") || after->is_ident("for"))) {
            // Dereferencing is sound because these three keywords either give a value or fail; the
            // empty result cannot occur for them.
            Parsed loop = *TRY(parse_keyword_expr(input, after->ident().text, r));
            return loop;
        }
        TRY_VOID(expect_block(input));
        return of(Kind::Block);
    }
    if (t->is_punct('<') || input.peek_puncts("::")) {
        return parse_path_expr(input, r);
    }
    if (t->is_ident()) {
        const Ident& ident = t->ident();
        // Raw identifiers and path keywords go on to the path parser below; other keywords must
        // start an expression of their own.
        if (!ident.raw && is_keyword(ident.text) && !is_path_keyword(ident.text)) {
            std::optional<Parsed> keyword = TRY(parse_keyword_expr(input, ident.text, r));
            if (keyword) {
                return std::move(*keyword);
            }
            return std::unexpected(input.error("expected expression"));
        }
        return parse_path_expr(input, r);
    }
    return std::unexpected(input.error("expected expression"));
}

// `.field`, `.method(..)`, `.await`, `(..)`, `[..]` and `?` after an operand.
Result<Parsed> parse_postfix(Cursor& input, Parsed operand) {
    // Each round replaces the operand with the node wrapped around it, so the last suffix wins:
    // `a.b()?` goes from Path to MethodCall to Try. A loop keeps long chains from recursing.
    for (;;) {
        if (input.peek_punct('?')) {
            input.next();
            operand = of(Kind::Try);
        } else if (input.peek_punct('.') && !input.peek_puncts("..")) {
            // Two joined dots are left for parse_expr, which reads them as a range operator.
            input.next();
            const TokenTree* t = input.peek_tree();
            if (t != nullptr && t->is_ident("await")) {
                input.next();
                operand = of(Kind::Await);
            } else if (t != nullptr && t->is_literal() &&
                       (t->literal().kind() == tokens::LiteralKind::Integer ||
                        t->literal().kind() == tokens::LiteralKind::Float)) {
                // Floats are accepted because `t.0.1` can be tokenized with `0.1` as one literal.
                // The outermost node is a field access either way.
                input.next();
                operand = of(Kind::Field);
            } else {
                TRY(parse_ident(input));
                // Generic arguments, as in `.collect::<T>()`, are read before it is known whether
                // this is a method or a field. A field cannot have them, so they require
                // parentheses next.
                PathArguments args = TRY(detail::parse_arguments(input, detail::PathStyle::Expr));
                if (input.peek_group(Delimiter::Parenthesis)) {
                    Cursor inner = Cursor::over_group(input.next().group());
                    std::size_t count = 0;
                    bool trailing = false;
                    TRY_VOID(parse_comma_list(inner, count, trailing));
                    operand = of(Kind::MethodCall);
                } else if (!args.empty()) {
                    return std::unexpected(input.error("expected parentheses"));
                } else {
                    operand = of(Kind::Field);
                }
            }
        } else if (input.peek_group(Delimiter::Parenthesis)) {
            Cursor inner = Cursor::over_group(input.next().group());
            std::size_t count = 0;
            bool trailing = false;
            TRY_VOID(parse_comma_list(inner, count, trailing));
            operand = of(Kind::Call);
        } else if (input.peek_group(Delimiter::Bracket)) {
            Cursor inner = Cursor::over_group(input.next().group());
            TRY(parse_expr(inner, kAny, Restrictions{}));
            // An index holds exactly one expression, so `a[i, j]` fails at the comma.
            if (!inner.at_end()) {
                return std::unexpected(inner.error("unexpected token, expected `]`"));
            }
            operand = of(Kind::Index);
        } else {
            return operand;
        }
    }
}

// Prefix operators recurse and the suffixes are read at the bottom, so they bind tighter: `-a.b()`
// is a Unary around the method call. Binary operators are left to parse_expr.
Result<Parsed> parse_unary(Cursor& input, Restrictions r) {
    if (input.peek_punct('-') || input.peek_punct('!') || input.peek_punct('*')) {
        // A run such as `---x` recurses here without passing through parse_expr, so it needs a
        // guard of its own. The guard must stay a named local, because its destructor gives the
        // level back.
        auto guard = TRY(RecursionGuard::enter(input));
        input.next();
        TRY(parse_unary(input, r));
        return of(Kind::Unary);
    }
    if (input.peek_punct('&')) {
        auto guard = TRY(RecursionGuard::enter(input));
        input.next();
        if (input.peek_punct('&')) {
            // `&&x` is a reference to a reference.
            input.next();
        }
        if (input.peek_keyword("mut")) {
            input.next();
        } else if (input.peek_keyword("raw") &&
                   (input.peek_keyword("const", 1) || input.peek_keyword("mut", 1))) {
            skip(input, 2);
        }
        TRY(parse_unary(input, r));
        return of(Kind::Reference);
    }
    Parsed primary = TRY(parse_primary(input, r));
    return parse_postfix(input, std::move(primary));
}

// The type after `as`. `x as u8 < y` reads `<` as the start of generic
// arguments, as rustc does; when they do not parse, the error says so.
Result<void> parse_cast_type(Cursor& input) {
    // Keeps the starting position, since the failed type parse may have moved the cursor and the
    // path has to be read again for the message.
    Cursor start = input.fork();
    auto ty = Type::parse_no_plus(input);
    if (ty) {
        return {};
    }
    Cursor ahead = start.fork();
    auto path = Path::parse_mod_style(ahead);
    // For `x as usize << 2`, the second reading stops at `<<` after `usize`, and the error names
    // both. If there is no `<`, the original type error is returned.
    if (path && ahead.peek_punct('<')) {
        bool shift = ahead.peek_puncts("<<");
        std::string name = path->segments.back().ident.written();
        return std::unexpected(Error(
            ahead.span(), shift ? "`<<` is interpreted as a start of generic arguments for `" +
                                      name + "`, not a shift"
                                : "`<` is interpreted as a start of generic arguments for `" +
                                      name + "`, not a comparison"));
    }
    return std::unexpected(std::move(ty).error());
}

Result<Parsed> parse_range_end(Cursor& input, Restrictions r) {
    if (can_begin_expr(input, r)) {
        // One level above kRange lets the end take `b || c` in `a..b || c`, but leaves a further
        // `..` or an `=` to the caller.
        TRY(parse_expr(input, static_cast<Prec>(kRange + 1), Restrictions{r.allow_struct, false}));
    }
    return of(Kind::Range);
}

Result<Parsed> parse_expr(Cursor& input, Prec min_prec, Restrictions r) {
    // Nested groups, conditions and operands pass through here, so this bounds the stack depth for
    // deeply nested input. The level is released on every return path.
    auto guard = TRY(RecursionGuard::enter(input));
    Parsed lhs;
    // A range without a start is accepted only where a range may stand. As the right side of `+`,
    // min_prec is higher, so parse_unary gets the dots and fails.
    if (input.peek_puncts("..") && min_prec <= kRange) {
        // `..`, `..b`, `..=b`
        bool inclusive = input.peek_puncts("..=");
        skip(input, inclusive ? 3 : 2);
        // An inclusive range must have an end: `..` is complete by itself, `..=` is not.
        if (inclusive && !can_begin_expr(input, r)) {
            return std::unexpected(input.error("expected expression"));
        }
        lhs = TRY(parse_range_end(input, r));
    } else {
        lhs = TRY(parse_unary(input, r));
    }
    bool after_compare = false;
    for (;;) {
        // Handled before the symbol operators because `as` is a word. Continuing the loop makes
        // casts group to the left, as in `x as A as B`.
        if (input.peek_keyword("as") && kCast >= min_prec) {
            input.next();
            TRY_VOID(parse_cast_type(input));
            lhs = of(Kind::Cast);
            continue;
        }
        const BinOp* op = peek_binop(input);
        // In `a + b * c` the right side of `+` (10) is read with a minimum of 11, so `*` (11)
        // joins it. In `a - b - c` the second `-` (10) is below 11, so the inner call returns and
        // this loop takes it, grouping to the left.
        if (op == nullptr || op->prec < min_prec) {
            return lhs;
        }
        if (op->prec == kRange) {
            if (lhs.kind == Kind::Range) {
                return lhs;  // ranges do not chain: `a..b..c` stops here
            }
            bool inclusive = op->text != "..";
            // Taken before the operator is skipped, so that the error can point at the operator
            // and not at what follows it.
            Span at = input.span();
            skip(input, op->text.size());
            if (inclusive && !can_begin_expr(input, r)) {
                return std::unexpected(input.at_end() ? input.error("expected expression")
                                                      : Error(at, "expected expression after `" +
                                                                      std::string(op->text) + "`"));
            }
            lhs = TRY(parse_range_end(input, r));
            continue;
        }
        // In `a < b < c` the right side is read above kCompare, so the second `<` comes back to
        // this loop with the flag set. `a == b && c == d` passes, because the right side of `&&`
        // is read by another call with its own flag.
        if (op->prec == kCompare && after_compare) {
            return std::unexpected(Error(input.span(), "comparison operators cannot be chained"));
        }
        skip(input, op->text.size());
        // `let` stays allowed on the right of `&&` alone, so `a && let p = b` works in a condition
        // and `a || let p = b` does not.
        Restrictions rhs_r{r.allow_struct, r.allow_let && op->prec == kAnd};
        if (op->prec == kAssign) {
            // Right associative: `a = b = c` is `a = (b = c)`.
            TRY(parse_expr(input, kAssign, rhs_r));
            lhs = of(Kind::Assign);
        } else {
            TRY(parse_expr(input, static_cast<Prec>(op->prec + 1), rhs_r));
            lhs = of(Kind::Binary);
        }
        after_compare = op->prec == kCompare;
    }
}

Result<Expr> parse_top(Cursor& input, Restrictions r) {
    // Marks the first token, because parsing moves input; the tokens between the two positions
    // become the text of the expression.
    Cursor start = input.fork();
    Parsed parsed = TRY(parse_expr(input, kAny, r));
    Expr expr;
    expr.kind = parsed.kind;
    expr.path = std::move(parsed.path);
    expr.qself = parsed.qself;
    // Must come after the parse has succeeded, when input stands just behind the expression.
    expr.tokens = tokens_between(start, input);
    return expr;
}

}  // namespace

// Tokens after the expression are left for the caller and are not an error here.
Result<Expr> Expr::parse(Cursor& input) {
    return parse_top(input, Restrictions{});
}

Result<Expr> Expr::parse_without_struct(Cursor& input) {
    // For positions where a `{` after the expression opens a block: `x { }` yields the path `x`
    // and leaves the brace unread.
    return parse_top(input, Restrictions{false, false});
}

}  // namespace syntax
