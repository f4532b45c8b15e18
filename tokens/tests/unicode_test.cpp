/*
 * Tables of inputs with their expected results pin down UTF-8 decoding and the white space test,
 * with rejected inputs next to accepted ones.
 */
#include "tokens/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tokens {
namespace {

TEST(Unicode, DecodesOneCodePointOrMarksTheByteInvalid) {
    struct Row {
        std::string text;
        char32_t code_point;
        std::size_t length;
    };
    // Two-byte example: C3 A9 gives 0x03 shifted left by 6 plus 0x29, which is 0xE9. A rejected
    // row expects length 1 even when four bytes are present, so only the first byte is consumed.
    const Row rows[] = {
        {"a", U'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE3\x80\x80", 0x3000, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        // Overlong forms, surrogates, values past U+10FFFF, stray
        // continuation bytes and cut sequences are no code points.
        {"\xC0\xA0", kInvalidCodePoint, 1},
        {"\xE0\x80\xA0", kInvalidCodePoint, 1},
        {"\xED\xA0\x80", kInvalidCodePoint, 1},
        {"\xF4\x90\x80\x80", kInvalidCodePoint, 1},
        {"\x85", kInvalidCodePoint, 1},
        {"\xE3\x80", kInvalidCodePoint, 1},
    };
    for (const Row& row : rows) {
        // No row expects 0, so a decode that left the length unset would fail.
        std::size_t len = 0;
        EXPECT_EQ(decode_utf8(row.text, 0, len), row.code_point) << row.text;
        EXPECT_EQ(len, row.length) << row.text;
    }
}

TEST(Unicode, WhiteSpaceIsUnicodesWhiteSpace) {
    for (char32_t c :
         std::initializer_list<char32_t>{0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                         0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Format characters and other look-alikes are not white space.
    for (char32_t c : std::initializer_list<char32_t>{0x08, 0x0E, 0x1F, 0x21, 0x180E, 0x200B,
                                                      0x200E, 0x2060, 0xFEFF, 0xFFFFFFFF}) {
        EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace tokens
