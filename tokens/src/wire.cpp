// The bridge's flat wire format, both ways, without recursion.

#include "tokens/wire.hpp"

#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "tokens/escape.hpp"
#include "tokens/fatal.hpp"

namespace tokens::wire {

namespace {

// A punct record's character, which travels as a 32-bit code.
bool is_punct_code(std::uint32_t c) {
    // The range test has to come before the cast, which keeps only the low byte: 0x12B would
    // otherwise shrink to 0x2B, a `+`, and be accepted.
    return c < 0x80 && is_punct_char(static_cast<char>(c));
}

// Does not return, which lets delimiter_from_wire end on a call to it without a return value. The
// index is the record's position in the buffer.
[[noreturn]] void malformed(std::size_t index, const char* what) {
    fatal("malformed token buffer: " + std::string(what) + " at record " + std::to_string(index));
}

// The byte is read from the buffer and may match no enumerator. Such a value drops out of the
// switch and is reported with its record index.
Delimiter delimiter_from_wire(std::uint8_t d, std::size_t index) {
    switch (static_cast<WireDelimiter>(d)) {
        case WireDelimiter::Parenthesis:
            return Delimiter::Parenthesis;
        case WireDelimiter::Brace:
            return Delimiter::Brace;
        case WireDelimiter::Bracket:
            return Delimiter::Bracket;
        case WireDelimiter::None:
            return Delimiter::None;
    }
    malformed(index, "unknown delimiter");
}

std::uint8_t delimiter_to_wire(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return static_cast<std::uint8_t>(WireDelimiter::Parenthesis);
        case Delimiter::Brace:
            return static_cast<std::uint8_t>(WireDelimiter::Brace);
        case Delimiter::Bracket:
            return static_cast<std::uint8_t>(WireDelimiter::Bracket);
        case Delimiter::None:
            break;
    }
    return static_cast<std::uint8_t>(WireDelimiter::None);
}

}  // namespace

// Lexed spans become 0 just as the call site does, so a line and column do not survive a round
// trip: Span::lexed(2, 2) is written as 0 and read back as the call site.
std::uint32_t span_to_wire(Span span) {
    return span.kind() == Span::Kind::Bridge ? span.bridge_index() : 0;
}

// Handle 0 is reserved for the call site. The upper bound is not checked here; decode does that in
// `span_of` before calling.
Span span_from_wire(std::uint32_t handle) {
    return handle == 0 ? Span::call_site() : Span::bridge(handle);
}

// Builds the tree in two passes with explicit stacks, so nesting depth costs heap memory and not
// call stack. A malformed record ends the call through `malformed`; a stream is returned only when
// every group has been closed.
TokenStream decode(std::span<const Record> records, std::string_view text,
                   std::uint32_t span_count) {
    // A group whose close record has not come yet. Delimiter and spans are kept from the open
    // record, because the close record is read for its kind alone.
    struct Open {
        Delimiter delimiter;
        Span open;
        Span close;
        Span whole;
        TokenStream stream;
    };
    // First pass: the number of direct children of each group, so that every
    // level is allocated once at its final size.
    std::vector<std::uint32_t> children(records.size() + 1, 0);  // last: the top level
    {
        // Holds the `children` slot of each group now open, above the top level's slot. For the
        // four records `a`, `(`, `b`, `)` the result is children[4] = 2 for the top level and
        // children[1] = 1 for the group.
        std::vector<std::size_t> parents{records.size()};
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::uint8_t kind = records[i].kind;
            if (kind == static_cast<std::uint8_t>(RecordKind::GroupClose)) {
                // The top-level slot must stay, or `parents.back()` would read an empty vector. A
                // stray close is passed over here and reported by the second pass.
                if (parents.size() > 1) {
                    parents.pop_back();
                }
                continue;
            }
            // A group counts as one child of its parent before it becomes the parent of what
            // follows.
            ++children[parents.back()];
            if (kind == static_cast<std::uint8_t>(RecordKind::GroupOpen)) {
                parents.push_back(i);
            }
        }
    }
    TokenStream root;
    root.reserve(children.back());
    std::vector<Open> open;
    // Looked up afresh at each use: opening or closing a group changes `open` and may move its
    // elements, so the reference must not be kept across either.
    auto current = [&]() -> TokenStream& { return open.empty() ? root : open.back().stream; };
    auto span_of = [&](std::uint32_t handle, std::size_t index) {
        // Handles run from 0 to span_count - 1. With a count of 3, handle 3 is refused; with a
        // count of 0 even the call site's 0 is.
        if (handle >= span_count) {
            malformed(index, "span handle out of range");
        }
        return span_from_wire(handle);
    };
    auto text_of = [&](const Record& r, std::size_t index) {
        // Comparing with the remaining size avoids a 32-bit sum that could wrap: offset 0xFFFFFFFF
        // plus length 2 would come out as 1. The first test keeps the subtraction from going below
        // zero.
        if (r.text_offset > text.size() || r.text_len > text.size() - r.text_offset) {
            malformed(index, "text out of range");
        }
        if (r.text_len == 0) {
            malformed(index, "empty token text");
        }
        return text.substr(r.text_offset, r.text_len);
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        switch (static_cast<RecordKind>(r.kind)) {
            case RecordKind::Ident:
            case RecordKind::RawIdent: {
                std::string_view t = text_of(r, i);
                current().push(Ident(Text(t), span_of(r.span, i),
                                     r.kind == static_cast<std::uint8_t>(RecordKind::RawIdent)));
                break;
            }
            case RecordKind::PunctAlone:
            case RecordKind::PunctJoint:
                // A punct record has no text; its `text_offset` holds the character code, so
                // `text_of` must not be applied to it.
                if (!is_punct_code(r.text_offset)) {
                    malformed(i, "not a punctuation character");
                }
                current().push(Punct{static_cast<char>(r.text_offset),
                                     r.kind == static_cast<std::uint8_t>(RecordKind::PunctJoint)
                                         ? Spacing::Joint
                                         : Spacing::Alone,
                                     span_of(r.span, i)});
                break;
            case RecordKind::Literal:
                current().push(Literal(Text(text_of(r, i)), span_of(r.span, i)));
                break;
            case RecordKind::GroupOpen:
                // A group has no text either, so `text_offset` and `text_len` carry the handles of
                // the open and close spans, and `span` that of the whole group.
                open.push_back(Open{delimiter_from_wire(r.delimiter, i), span_of(r.text_offset, i),
                                    span_of(r.text_len, i), span_of(r.span, i), TokenStream()});
                open.back().stream.reserve(children[i]);
                break;
            case RecordKind::GroupClose: {
                if (open.empty()) {
                    malformed(i, "group close without open");
                }
                // The group leaves the stack before `current()` is called, so that it is pushed
                // into its parent and not into itself.
                Open done = std::move(open.back());
                open.pop_back();
                current().push(Group(done.delimiter, std::move(done.stream), done.open, done.close,
                                     done.whole));
                break;
            }
            default:
                malformed(i, "unknown record kind");
        }
    }
    if (!open.empty()) {
        malformed(records.size(), "unclosed group");
    }
    return root;
}

TokenStream decode(std::span<const Record> records, std::string_view text) {
    // Without a known span count only the handle 0xFFFFFFFF is refused, as the test in `span_of`
    // is `>=`.
    return decode(records, text, std::numeric_limits<std::uint32_t>::max());
}

namespace {

// A written text that lives on the heap, freed: the token is left with an
// empty inline text and so owns nothing.
void free_long_text(Text& text) {
    if (text.on_heap()) {
        text = Text();
    }
}

// Writes `stream`. When `Stream` is not const, the tree is freed as it is
// written, so it is walked once instead of once more by its destructor: a
// long text right after its record, a group's buffer once its content is
// written, and a written level, which then owns nothing, is forgotten
// whole. Should writing fail part of the way, what is left is still a whole
// tree.
template <class Stream>
void encode_levels(Stream& stream, Buffers& out, std::uint32_t span_count) {
    constexpr bool kConsume = !std::is_const_v<Stream>;
    using Trees = std::conditional_t<kConsume, TokenStream::Trees, const TokenStream::Trees>;
    // Reserve from the token count so both buffers grow once.
    std::size_t tokens = stream.token_count();
    // This is exact: token_count counts a group as two, one for each of its records. `f(x)` gives
    // 4 tokens and 4 records.
    out.records.reserve(out.records.size() + tokens);
    // Six bytes a token is only an estimate, and longer texts make the buffer grow again.
    out.text.reserve(out.text.size() + tokens * 6);
    auto add_text = [&](std::string_view t, std::uint32_t& offset, std::uint32_t& len) {
        // Checking the end of the new text first guarantees that both offset and length fit in 32
        // bits, so the casts below lose nothing.
        if (out.text.size() + t.size() > std::numeric_limits<std::uint32_t>::max()) {
            fatal("token stream too large for the wire format");
        }
        offset = static_cast<std::uint32_t>(out.text.size());
        len = static_cast<std::uint32_t>(t.size());
        out.text.append(t);
    };
    auto handle_of = [span_count](Span span) {
        const std::uint32_t handle = span_to_wire(span);
        // The same bound as in decode, so each handle written here is accepted there when both are
        // given the same count.
        if (handle >= span_count) {
            fatal("internal error: the macro's output holds span handle " + std::to_string(handle) +
                  ", but the request has only " + std::to_string(span_count) + " spans");
        }
        return handle;
    };
    // One level being written. `next` keeps the place while a nested group is handled, so writing
    // resumes right after that group.
    struct Level {
        Trees* trees;
        std::size_t next;
    };
    std::vector<Level> stack{{&stream.trees(), 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.trees->size()) {
            // `level` refers into the stack and dangles after the pop, so the pointer is saved
            // first.
            Trees* written = level.trees;
            stack.pop_back();
            if constexpr (kConsume) {
                written->forget_elements();
                // The top level is only emptied, while a nested one also gives up its buffer,
                // since its parent will forget the group without running a destructor.
                if (!stack.empty()) {
                    *written = TokenStream::Trees();  // the group's buffer
                }
            }
            // The top level had no open record, so it gets no close record.
            if (!stack.empty()) {
                out.records.push_back(
                    Record{static_cast<std::uint8_t>(RecordKind::GroupClose), 0, 0, 0, 0, 0});
            }
            continue;
        }
        auto& tree = (*level.trees)[level.next++];
        Record r{0, 0, 0, 0, 0, 0};
        if (tree.is_ident()) {
            auto& ident = tree.ident();
            r.span = handle_of(ident.span);
            r.kind =
                static_cast<std::uint8_t>(ident.raw ? RecordKind::RawIdent : RecordKind::Ident);
            add_text(ident.text, r.text_offset, r.text_len);
            if constexpr (kConsume) {
                free_long_text(ident.text);
            }
        } else if (tree.is_punct()) {
            const Punct& p = tree.punct();
            r.span = handle_of(p.span);
            r.kind = static_cast<std::uint8_t>(
                p.spacing == Spacing::Joint ? RecordKind::PunctJoint : RecordKind::PunctAlone);
            // Going through unsigned char keeps a negative char from being sign-extended into a
            // huge code.
            r.text_offset = static_cast<unsigned char>(p.ch);
        } else if (tree.is_literal()) {
            r.kind = static_cast<std::uint8_t>(RecordKind::Literal);
            r.span = handle_of(tree.literal().span);
            add_text(tree.literal().text, r.text_offset, r.text_len);
            if constexpr (kConsume) {
                free_long_text(tree.literal().text);
            }
        } else {
            auto& g = tree.group();
            r.kind = static_cast<std::uint8_t>(RecordKind::GroupOpen);
            r.delimiter = delimiter_to_wire(g.delimiter);
            r.span = handle_of(g.whole);
            r.text_offset = handle_of(g.open);
            r.text_len = handle_of(g.close);
            // The open record must precede the group's content, so it is written here and
            // `continue` skips the shared push at the end.
            out.records.push_back(r);
            stack.push_back({&g.stream.trees(), 0});  // `level` is not used after this
            continue;
        }
        out.records.push_back(r);
    }
}

}  // namespace

void encode_into(const TokenStream& stream, Buffers& out, std::uint32_t span_count) {
    encode_levels(stream, out, span_count);
}

// `stream` is a named, non-const lvalue here, so the template argument is deduced as TokenStream
// and the consuming variant is chosen. The overload above deduces a const type and leaves its tree
// intact.
void encode_into(TokenStream&& stream, Buffers& out, std::uint32_t span_count) {
    encode_levels(stream, out, span_count);
}

Buffers encode(const TokenStream& stream) {
    Buffers out;
    encode_into(stream, out);
    return out;
}

}  // namespace tokens::wire
