/*
 * Checks the flat form of a token stream, a list of records plus one shared text buffer, in both
 * directions. Streams are lexed from source, given distinct spans where spans matter, encoded,
 * decoded and compared through a textual dump that includes the spans. Other tests feed the
 * encoder spans beyond a given count and the decoder hand-built records, and expect a FatalError
 * with a particular message.
 */
#include <gtest/gtest.h>

#include <limits>

#include "test_util.hpp"
#include "tokens/fatal.hpp"
#include "tokens/wire.hpp"

namespace tokens {
namespace {

using wire::Record;
using wire::RecordKind;

// Gives every tree a distinct bridge span, as the Rust side would.
void number_spans(TokenStream& s) {
    // Numbering starts at 1 because handle 0 reads back as the call site, so a lost span cannot
    // pass for a numbered one. For `a (b)`, `a` gets 1, the group 2, 3 and 4, and `b` 5.
    std::uint32_t next = 1;
    // An explicit stack instead of recursion, as one test numbers groups nested 3000 deep. The
    // stored pointers stay valid because the walk changes spans only and adds or removes no tree.
    std::vector<TokenStream*> work{&s};
    while (!work.empty()) {
        TokenStream* level = work.back();
        work.pop_back();
        for (TokenTree& t : *level) {
            if (t.is_group()) {
                Group& g = t.group();
                g.open = Span::bridge(next++);
                g.close = Span::bridge(next++);
                g.whole = Span::bridge(next++);
                work.push_back(&g.stream);
            } else {
                t.set_span(Span::bridge(next++));
            }
        }
    }
}

// Spaced text with every span, to compare two streams completely.
std::string with_spans(const TokenStream& s) {
    std::string out;
    // Each entry is a level and the index of its next tree, so a parent resumes after its group
    // once the child level is finished.
    std::vector<std::pair<const TokenStream*, std::size_t>> work{{&s, 0}};
    while (!work.empty()) {
        auto& [level, i] = work.back();
        if (i == level->size()) {
            work.pop_back();
            // After the pop, an empty stack means the root level ended, which has no closing mark
            // to write.
            out += work.empty() ? "" : ") ";
            continue;
        }
        // The index advances before a child level is pushed: push_back may reallocate `work` and
        // leave `level` and `i` dangling, so neither is used after it.
        const TokenTree& t = (*level)[i++];
        if (t.is_group()) {
            const Group& g = t.group();
            out += "(" + std::to_string(static_cast<int>(g.delimiter)) + "@" +
                   g.open.debug_string() + "/" + g.close.debug_string() + "/" +
                   g.whole.debug_string() + " ";
            work.push_back({&g.stream, 0});
        } else {
            TokenStream one;
            one.push(t);
            out += to_spaced_string(one) + "@" + t.span().debug_string();
            // Spacing gets its own mark, so a joint punct that came back with other spacing
            // changes the dump.
            if (t.is_punct() && t.punct().spacing == Spacing::Joint) {
                out += "j";
            }
            out += ' ';
        }
    }
    return out;
}

TEST(Wire, RoundTripKeepsTreesSpacingAndSpans) {
    TokenStream s =
        test::must_lex("r#type x::y += 'a 1.5f32 \"s\\n\" br#\"b\"# (a [b] {c}) {} /// doc\n-1");
    // Adds a group with the None delimiter next to the lexed parentheses, brackets and braces. It
    // must be in place before number_spans, or its spans would stay unnumbered.
    s.push(Group(Delimiter::None, test::must_lex("inv")));
    number_spans(s);
    wire::Buffers b = wire::encode(s);
    TokenStream back = wire::decode(b.records, b.text);
    EXPECT_EQ(with_spans(back), with_spans(s));
    EXPECT_EQ(to_spaced_string(back), to_spaced_string(s));
    // The `r#` prefix travels as a flag; the identifier's text is just `type`.
    EXPECT_TRUE(back[0].ident().raw);
    EXPECT_EQ(back[0].ident().text, "type");

    // encode_into appends: both streams decode in sequence.
    wire::Buffers twice = wire::encode(s);
    wire::encode_into(s, twice);
    EXPECT_EQ(to_spaced_string(wire::decode(twice.records, twice.text)),
              to_spaced_string(s) + " " + to_spaced_string(s));
}

// Encoding a stream that is given away writes the same records and frees the
// trees as it goes, deep nesting and long texts included.
TEST(Wire, EncodingAConsumedStreamWritesTheSame) {
    TokenStream s = test::must_lex(
        "a_name_longer_than_the_inline_text_of_a_token (b [\"a literal longer than inline\"]) "
        "{} ((()))" +
        std::string(3000, '(') + "deep" + std::string(3000, ')'));
    number_spans(s);
    // Encoded first through the const overload, since the consuming call below empties `s`.
    const wire::Buffers kept = wire::encode(s);
    wire::Buffers consumed;
    wire::encode_into(std::move(s), consumed);
    EXPECT_TRUE(s.empty());
    ASSERT_EQ(consumed.records.size(), kept.records.size());
    EXPECT_EQ(consumed.text, kept.text);
    // The records are compared by decoding both sides, which also covers the spans.
    EXPECT_EQ(with_spans(wire::decode(consumed.records, consumed.text)),
              with_spans(wire::decode(kept.records, kept.text)));
}

TEST(Wire, SpanHandles) {
    EXPECT_EQ(wire::span_to_wire(Span::call_site()), 0u);
    EXPECT_EQ(wire::span_to_wire(Span::bridge(7)), 7u);
    EXPECT_EQ(wire::span_to_wire(Span::lexed(3, 4)), 0u);  // C++-made spans leave as the call site
    EXPECT_TRUE(wire::span_from_wire(0).is_call_site());
    EXPECT_EQ(wire::span_from_wire(9), Span::bridge(9));

    TokenStream lexed = test::must_lex("a (b)");
    wire::Buffers b = wire::encode(lexed);
    // The lexed spans hold real positions, yet every record carries 0, including those that open
    // and close the group.
    for (const Record& r : b.records) {
        EXPECT_EQ(r.span, 0u);
    }
}

// An output span that names no entry of the request's span table is a fault
// of the C++ side: fatal, whichever token or group end carries it.
TEST(Wire, EncodeRefusesSpansBeyondTheRequest) {
    auto ident = [](Span span) {
        TokenStream s;
        s.push(Ident("a", span));
        return s;
    };
    auto group = [](Span open, Span close, Span whole) {
        TokenStream s;
        s.push(Group(Delimiter::Brace, TokenStream(), open, close, whole));
        return s;
    };
    // With a span count of 3 the valid handles are 0 to 2, so 2 is the last one accepted and 3 the
    // first refused.
    const Span ok = Span::bridge(2);
    const Span bad = Span::bridge(3);
    struct Case {
        const char* name;
        TokenStream stream;
        bool fatal;
    };
    std::vector<Case> cases;
    cases.push_back({"last entry", ident(ok), false});
    cases.push_back({"call site and lexed spans", test::must_lex("a (b)"), false});
    cases.push_back({"token", ident(bad), true});
    cases.push_back({"whole group", group(ok, ok, bad), true});
    cases.push_back({"opening delimiter", group(bad, ok, ok), true});
    cases.push_back({"closing delimiter", group(ok, bad, ok), true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both overloads must refuse the same streams; the consuming one gets a copy so that the
        // case keeps its own.
        for (bool consume : {false, true}) {
            wire::Buffers out;
            try {
                if (consume) {
                    TokenStream copy = c.stream;
                    wire::encode_into(std::move(copy), out, 3);
                } else {
                    wire::encode_into(c.stream, out, 3);
                }
                // Reached only when encoding did not throw, which is right only for the cases not
                // marked fatal.
                EXPECT_FALSE(c.fatal) << "encoded";
            } catch (const FatalError& e) {
                EXPECT_TRUE(c.fatal) << e.what();
                EXPECT_STREQ(e.what(),
                             "internal error: the macro's output holds span handle 3, but the "
                             "request has only 3 spans");
            }
        }
    }
}

TEST(Wire, DeepNesting) {
    const std::size_t depth = 10000;
    TokenStream s = test::must_lex(std::string(depth, '[') + "x" + std::string(depth, ']'));
    wire::Buffers b = wire::encode(s);
    // Each group takes an opening and a closing record, and `x` takes one: 2 * 10000 + 1 = 20001.
    // token_count counts both delimiters of a group too, hence the same number below.
    ASSERT_EQ(b.records.size(), 2 * depth + 1);
    TokenStream back = wire::decode(b.records, b.text);
    EXPECT_EQ(back.token_count(), 2 * depth + 1);
    EXPECT_EQ(to_spaced_string(back), to_spaced_string(s));
}

// Builds a record with unneeded fields left at 0. The delimiter comes last here although it is the
// second field of Record. The meaning of `off` depends on the kind: a text offset for identifiers
// and literals, the character code for puncts, the opening delimiter's span handle for GroupOpen.
Record rec(RecordKind kind, std::uint32_t span = 0, std::uint32_t off = 0, std::uint32_t len = 0,
           std::uint8_t delimiter = 0) {
    return Record{static_cast<std::uint8_t>(kind), delimiter, 0, span, off, len};
}

TEST(Wire, MalformedBuffersAreFatal) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::string fault;
    };
    const std::string text = "abc";
    // The text has 3 bytes, so offset 2 with length 2 ends at 4, and offset 4 fails even with
    // length 0. The overflow rows wrap in 32 bits: 1 + kMax gives 0 and kMax + 2 gives 1, sums
    // that would look in range. The wide punct has `+` as its low byte, so narrowing it to a char
    // before the check would accept it.
    const std::vector<Case> cases = {
        {"close without open", {rec(RecordKind::GroupClose)}, "group close without open"},
        {"unclosed",
         {rec(RecordKind::GroupOpen), rec(RecordKind::Ident, 0, 0, 1)},
         "unclosed group"},
        {"unknown kind", {Record{7, 0, 0, 0, 0, 1}}, "unknown record kind"},
        {"unknown delimiter",
         {rec(RecordKind::GroupOpen, 0, 0, 0, 4), rec(RecordKind::GroupClose)},
         "unknown delimiter"},
        {"text past the end", {rec(RecordKind::Ident, 0, 2, 2)}, "text out of range"},
        {"offset past the end", {rec(RecordKind::Literal, 0, 4, 0)}, "text out of range"},
        {"length overflows", {rec(RecordKind::Ident, 0, 1, kMax)}, "text out of range"},
        {"offset overflows", {rec(RecordKind::Ident, 0, kMax, 2)}, "text out of range"},
        {"empty ident", {rec(RecordKind::Ident, 0, 0, 0)}, "empty token text"},
        {"letter as punct", {rec(RecordKind::PunctAlone, 0, 'a')}, "not a punctuation character"},
        {"wide punct",
         {rec(RecordKind::PunctJoint, 0, 0x100 + '+')},
         "not a punctuation character"},
        {"span out of table", {rec(RecordKind::Ident, 5, 0, 1)}, "span handle out of range"},
        {"open span out of table",
         {rec(RecordKind::GroupOpen, 0, 5, 0), rec(RecordKind::GroupClose)},
         "span handle out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // A span count of 5 allows handles 0 to 4, so the rows that use 5 test the first
            // invalid one.
            wire::decode(c.records, text, 5);
            ADD_FAILURE() << "decoded";
        } catch (const FatalError& e) {
            // Only the part of the message that names the fault is matched, so that a row cannot
            // pass by failing for another reason.
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // Without a span count any handle is taken.
    TokenStream s = wire::decode(std::vector<Record>{rec(RecordKind::Ident, 99, 0, 1)}, text);
    EXPECT_EQ(s[0].span(), Span::bridge(99));
    // No records is a valid encoding of an empty stream, not a fault.
    EXPECT_TRUE(wire::decode({}, "").empty());
}

}  // namespace
}  // namespace tokens
