// Lexes arbitrary bytes, then displays, encodes and decodes what lexed. None
// of it may crash, and the wire round trip must give back the same tokens.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tokens/display.hpp"
#include "tokens/lexer.hpp"
#include "tokens/wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lexed = tokens::lex(text);
    if (!lexed) {
        return 0;
    }
    std::string spaced = tokens::to_spaced_string(*lexed);
    std::string human = tokens::to_string(*lexed);
    for (const tokens::TokenTree& tree : *lexed) {
        if (tree.is_literal()) {
            std::string value;
            (void)tree.literal().kind();
            (void)tree.literal().suffix();
            (void)tree.literal().string_value(value);
        }
    }
    tokens::wire::Buffers buffers = tokens::wire::encode(*lexed);
    tokens::TokenStream back = tokens::wire::decode(buffers.records, buffers.text);
    if (tokens::to_spaced_string(back) != spaced) {
        std::abort();
    }
    // The spaced text of lexed input lexes again to the same tokens.
    auto again = tokens::lex(spaced);
    if (!again || tokens::to_spaced_string(*again) != spaced) {
        std::abort();
    }
    (void)human;
    return 0;
}
