#include "velk_macro_utils/path_type.hpp"

#include <string>

#include "velk_macro_utils/text.hpp"

namespace velk_macro_utils {
namespace {

// Whether the first character is an upper-case letter (`_`, digits and the
// `r#` of a raw identifier are not).
bool is_capitalized(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        // ASCII: only `A`..`Z` are upper case.
        return lead >= 'A' && lead <= 'Z';
    }
    std::size_t pos = 0;
    const std::optional<char32_t> first = text::decode_next(text, pos);
    return first && text::is_uppercase(*first);
}

// The identifier as written is capitalised: a raw identifier's `r#` never is.
bool is_capitalized(const tokens::Ident& ident) {
    return !ident.raw && is_capitalized(ident.text.view());
}

}  // namespace

bool is_const(std::string_view text) {
    // Bytes, not characters: `Ä` (two bytes) is a constant name, `A` is not.
    if (text.size() == 1) {
        return false;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            // ASCII: only `a`..`z` are lower case.
            if (byte >= 'a' && byte <= 'z') {
                return false;
            }
            ++pos;
            continue;
        }
        const std::optional<char32_t> c = text::decode_next(text, pos);
        if (c && text::is_lowercase(*c)) {
            return false;
        }
    }
    return true;
}

PathType PathType::new_(const syntax::Path& path) {
    const auto& segments = path.segments;
    if (segments.empty()) {
        return Type;
    }
    const tokens::Ident& last = segments.back().ident;
    const bool previous_capitalized =
        segments.size() >= 2 && is_capitalized(segments[segments.size() - 2].ident);
    if (is_capitalized(last)) {
        // Capitalised, so not raw: the text is the identifier as written.
        const bool constant = is_const(last.text.view());
        if (previous_capitalized) {
            return constant ? TypeConst : Enum;
        }
        return constant ? Const : Type;
    }
    return previous_capitalized ? TypeFunction : Function;
}

std::string_view PathType::name() const {
    switch (value_) {
        case Type:
            return "Type";
        case Enum:
            return "Enum";
        case Const:
            return "Const";
        case TypeConst:
            return "TypeConst";
        case TypeFunction:
            return "TypeFunction";
        case Function:
            return "Function";
    }
    return "Type";
}

}  // namespace velk_macro_utils
