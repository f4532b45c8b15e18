#pragma once

// The bridge's wire format: a token stream as one flat array of fixed-size
// records plus one text buffer, so that a whole stream crosses the C ABI in
// one call each way. Groups are an Open record, their content, and a Close
// record; nothing is nested, so neither side recurses.
//
// Spans travel as 32-bit handles: 0 is the call site, N >= 1 is entry N of
// the span table the Rust side keeps for the expansion. Spans the C++ side
// made itself (lexed templates and strings) go out as the call site.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.hpp"

namespace tokens::wire {

enum class RecordKind : std::uint8_t {
    Ident = 0,       // text = the identifier, without r#
    RawIdent = 1,    // text = the identifier, without r#
    PunctAlone = 2,  // text_offset = the character
    PunctJoint = 3,  // text_offset = the character
    Literal = 4,     // text = the literal as written
    GroupOpen = 5,   // delimiter; span = whole, text_offset = open span, text_len = close span
    GroupClose = 6,
};

enum class WireDelimiter : std::uint8_t { Parenthesis = 0, Brace = 1, Bracket = 2, None = 3 };

struct Record {
    std::uint8_t kind;
    std::uint8_t delimiter;
    std::uint16_t reserved;
    std::uint32_t span;
    std::uint32_t text_offset;
    std::uint32_t text_len;
};
static_assert(sizeof(Record) == 16);

struct Buffers {
    std::vector<Record> records;
    std::string text;
};

// Decodes a stream. Malformed input (unbalanced groups, text out of range,
// empty identifier or literal text, a punctuation record whose character is
// not punctuation, unknown kinds or delimiters) is a FatalError: only the
// bridge produces these buffers. With `span_count` (the size of the bridge's
// span table, the call site included) a span handle >= span_count is one too.
TokenStream decode(std::span<const Record> records, std::string_view text);
TokenStream decode(std::span<const Record> records, std::string_view text,
                   std::uint32_t span_count);

// Encodes a stream. With `span_count` (that of the request the stream
// answers) a span handle >= span_count is a FatalError: such a span names
// no entry of the bridge's table, a fault of the C++ side, and must not
// reach rustc as some other span.
Buffers encode(const TokenStream& stream);
void encode_into(const TokenStream& stream, Buffers& out,
                 std::uint32_t span_count = std::numeric_limits<std::uint32_t>::max());
// The same, freeing the stream's trees as they are written (one walk over
// the tree instead of two); the stream is left empty, or, should encoding
// fail, holding what was not yet written.
void encode_into(TokenStream&& stream, Buffers& out,
                 std::uint32_t span_count = std::numeric_limits<std::uint32_t>::max());

std::uint32_t span_to_wire(Span span);
Span span_from_wire(std::uint32_t handle);

}  // namespace tokens::wire
