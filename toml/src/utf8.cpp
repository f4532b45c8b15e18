/*
 * Checks, writes and counts UTF-8 by looking at the bit patterns of its bytes. The check decodes
 * each sequence in full, while writing and counting trust their input: a code point must already
 * be a scalar value, as read_escape() ensures, and counted text must be valid.
 */
#include "utf8.hpp"

namespace toml::detail {

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up.
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Also false past the end, so a sequence cut off by the end of the text is reported at
            // its lead byte.
            if (!continuation(i + k)) {
                return i;
            }
            value = (value << 6) | (byte(i + k) & 0x3F);
        }
        // `minimum` catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three
        // bytes are for.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::nullopt;
}

// Each continuation byte takes six bits, highest first: 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Counts every byte that is not a continuation byte, so C3 A9 counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace toml::detail
