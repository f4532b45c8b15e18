// Expands inputs through the C ABI door and prints every response in full:
// each output record's fields (kind, delimiter, span handle, text offset and
// length, the text it names) and the text buffer's size, so that two builds
// of the generator can be compared byte for byte with `diff`.
//
//   expand_dump [--generated] FILE...
//
// A `.call` file holds one macro call as written (`vsn! { A }`): its tokens
// are expanded with the call as the source text. A `.rs` or `.golden` file
// is searched for every `vsn!` and `vsn_list!` call, nested ones included,
// each expanded with its own text. Any other file is a fuzz corpus entry,
// expanded as `vsn!` and as `vsn_list!` without source text. `--generated`
// adds the benchmarks' scene lists at several sizes. Every input token gets
// a span handle of its own, so a span that moves shows in the output. The
// crate paths follow CARGO_MANIFEST_DIR, as in a real build.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "entry.h"
#include "tokens/display.hpp"
#include "tokens/lexer.hpp"
#include "tokens/token.hpp"
#include "tokens/wire.hpp"

namespace {

using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

// Gives every token, and each delimiter of every group, a span of its own.
std::uint32_t respan(TokenStream& stream, std::uint32_t next) {
    for (TokenTree& tree : stream) {
        if (tree.is_group()) {
            tokens::Group& g = tree.group();
            g.open = Span::bridge(next++);
            g.close = Span::bridge(next++);
            g.whole = Span::bridge(next++);
            next = respan(g.stream, next);
        } else {
            tree.set_span(Span::bridge(next++));
        }
    }
    return next;
}

void dump(const std::string& name, std::uint32_t kind, TokenStream input,
          const std::string* source_text) {
    const std::uint32_t spans = respan(input, 1);
    const tokens::wire::Buffers wire = tokens::wire::encode(input);
    static const std::string file = "src/main.rs";
    VelkRequest request{};
    request.records = wire.records.data();
    request.record_count = wire.records.size();
    request.text = wire.text.data();
    request.text_len = wire.text.size();
    request.span_count = spans;
    request.file = file.data();
    request.file_len = file.size();
    request.line = 7;
    request.column = 9;
    if (source_text != nullptr) {
        request.source_text = source_text->data();
        request.source_text_len = source_text->size();
    }
    VelkResponse response = velk_expand(kind, &request);
    std::printf("==== %s (%s)\n", name.c_str(), kind == VELK_MACRO_VSN ? "vsn" : "vsn_list");
    if (response.status != VELK_STATUS_OK) {
        std::printf("fatal: %.*s\n", static_cast<int>(response.message_len), response.message);
    } else {
        const auto* records = static_cast<const tokens::wire::Record*>(response.records);
        const std::string_view text(response.text, response.text_len);
        std::printf("records %zu text %zu\n", response.record_count, response.text_len);
        for (std::size_t i = 0; i < response.record_count; ++i) {
            const tokens::wire::Record& r = records[i];
            std::printf("%u %u %u %u %u %u", r.kind, r.delimiter, r.reserved, r.span, r.text_offset,
                        r.text_len);
            const auto k = static_cast<tokens::wire::RecordKind>(r.kind);
            if (k == tokens::wire::RecordKind::Ident || k == tokens::wire::RecordKind::RawIdent ||
                k == tokens::wire::RecordKind::Literal) {
                std::printf(" %.*s", static_cast<int>(r.text_len), text.data() + r.text_offset);
            }
            std::printf("\n");
        }
    }
    velk_response_free(response.owner);
}

// Every `NAME ! GROUP` with NAME `vsn` or `vsn_list`, outermost first.
void find_calls(const TokenStream& stream, const std::string& where, int& counter) {
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const TokenTree& tree = stream[i];
        if (tree.is_group()) {
            find_calls(tree.group().stream, where, counter);
            continue;
        }
        if (!(tree.is_ident("vsn") || tree.is_ident("vsn_list")) || i + 2 >= stream.size() ||
            !stream[i + 1].is_punct('!') || !stream[i + 2].is_group()) {
            continue;
        }
        const tokens::Group& g = stream[i + 2].group();
        const std::string name = tree.ident().text.str();
        // The call's text as the compiler would give it: the name, `!`, a
        // space and the group.
        TokenStream group_only;
        group_only.push(g);
        const std::string text = name + "! " + tokens::to_string(group_only);
        const std::uint32_t kind = name == "vsn" ? VELK_MACRO_VSN : VELK_MACRO_VSN_LIST;
        dump(where + " #" + std::to_string(counter++), kind, g.stream, &text);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--generated") {
            for (int n : {1, 2, 3, 4, 5, 11, 12, 13, 23, 100, 1000}) {
                dump("scene list of " + std::to_string(n), VELK_MACRO_VSN_LIST,
                     bench::lex_scene_list(n, bench::mixed_entity), nullptr);
            }
            for (int i = 0; i < 4; ++i) {
                auto lexed = tokens::lex(bench::mixed_entity(i));
                if (lexed) {
                    dump("entity " + std::to_string(i), VELK_MACRO_VSN, std::move(*lexed), nullptr);
                }
            }
            continue;
        }
        const std::string text = read_file(arg);
        auto lexed = tokens::lex(text);
        if (!lexed) {
            std::printf("==== %s does not lex\n", arg.c_str());
            continue;
        }
        if (arg.ends_with(".call")) {
            int counter = 0;
            TokenStream calls = std::move(*lexed);
            // The call itself is the source text.
            if (calls.size() == 3 && calls[2].is_group()) {
                const std::uint32_t kind =
                    calls[0].is_ident("vsn") ? VELK_MACRO_VSN : VELK_MACRO_VSN_LIST;
                dump(arg, kind, calls[2].group().stream, &text);
            } else {
                find_calls(calls, arg, counter);
            }
        } else if (arg.ends_with(".rs") || arg.ends_with(".golden")) {
            int counter = 0;
            find_calls(*lexed, arg, counter);
        } else {
            dump(arg, VELK_MACRO_VSN, *lexed, nullptr);
            dump(arg, VELK_MACRO_VSN_LIST, *lexed, nullptr);
        }
    }
    return 0;
}
