/*
 * Walks UTF-8 text one character at a time; validation and lossy replacement are both loops around
 * the same decoder. The position passed by reference is the sole state between steps. Each step
 * moves it forward, even on malformed input, which is what ends the loops.
 */
#include "velk_macro_utils/text.hpp"

namespace velk_macro_utils::text {

std::optional<char32_t> decode_next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The range the second byte must lie in excludes overlong forms,
    // surrogates and code points past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        ++pos;
        return std::nullopt;
    }
    std::size_t i = pos + 1;
    for (std::size_t k = 1; k < length; ++k, ++i) {
        if (i >= text.size()) {
            pos = i;
            return std::nullopt;
        }
        const unsigned char b = byte(i);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            // The offending byte is not consumed, as it may start a character: E2 28 fails once,
            // then yields `(`.
            pos = i;
            return std::nullopt;
        }
        // Each further byte adds six bits: C3 84 gives 3 * 64 + 4 = 0xC4.
        value = (value << 6) | (b & 0x3F);
    }
    pos = i;
    return value;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!decode_next(text, pos)) {
            return false;
        }
    }
    return true;
}

std::string to_utf8_lossy(std::string_view text) {
    std::string out;
    // An estimate: one bad byte grows to three.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (decode_next(text, pos)) {
            out.append(text.substr(start, pos - start));
        } else {
            out.append("\xEF\xBF\xBD");
        }
    }
    return out;
}

}  // namespace velk_macro_utils::text
