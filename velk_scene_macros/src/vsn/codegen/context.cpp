// The generation context: entity names, hoisted values, the call-site
// location, the brace check, warning blocks and tuple nesting.

#include <cstdio>
#include <string>

#include "tokens/escape.hpp"
#include "tokens/quote.hpp"
#include "vsn/codegen.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

std::size_t EntityRefs::get(std::string name) {
    auto [it, inserted] = refs.try_emplace(std::move(name), next_index);
    if (inserted) {
        ++next_index;
    }
    return it->second;
}

Ident HoistedExpressions::next_ident() {
    Ident ident("_expr" + std::to_string(next_index), Span::call_site());
    ++next_index;
    return ident;
}

Ident HoistedExpressions::hoist(const VsnValue& value) {
    Ident ident = next_ident();
    TokenStream stmt;
    stmt.push(Ident("let", Span::call_site()));
    stmt.push(ident);
    stmt.push(Punct{'=', Spacing::Alone, Span::call_site()});
    to_tokens(value, stmt);
    stmt.push(Punct{';', Spacing::Alone, Span::call_site()});
    lets.push_back(std::move(stmt));
    return ident;
}

VsnCodegenCtx::VsnCodegenCtx(const Path& scene, const Path& ecs, TokenStream location_,
                             EntityRefs& refs, HoistedExpressions& hoisted_,
                             std::optional<std::string> source_text_)
    : scene_path(scene),
      ecs_path(ecs),
      location(std::move(location_)),
      entity_refs(refs),
      hoisted(hoisted_),
      source_text(std::move(source_text_)) {
    scene_path.to_tokens(scene_tokens_);
    ecs_path.to_tokens(ecs_tokens_);
}

std::pair<std::string, std::size_t> VsnCodegenCtx::fixed_entity_ref(const Ident& ident) {
    std::string text = ident.written();
    std::size_t index = entity_refs.get(text);
    return {std::move(text), index};
}

namespace {

// Decodes one UTF-8 code point at `pos`; a malformed byte reads as itself so
// that the scan always advances.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    std::size_t len = b0 < 0x80           ? 1
                      : (b0 >> 5) == 0x6  ? 2
                      : (b0 >> 4) == 0xE  ? 3
                      : (b0 >> 3) == 0x1E ? 4
                                          : 0;
    if (len == 0 || pos + len > text.size()) {
        ++pos;
        return b0;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b >> 6) != 0x2) {
            ++pos;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

// Unicode White_Space.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

void VsnCodegenCtx::validate_macro_uses_braces() {
    if (!source_text) {
        return;
    }
    std::string_view text = *source_text;
    std::string_view macro;
    if (text.starts_with("vsn_list!")) {
        macro = "vsn_list!";
    } else if (text.starts_with("vsn!")) {
        macro = "vsn!";
    } else {
        std::string line = "Unknown macro root! " + *source_text + "\n";
        std::fputs(line.c_str(), stderr);
        return;
    }
    std::string_view rest = text.substr(macro.size());
    std::size_t pos = 0;
    while (pos < rest.size()) {
        std::size_t at = pos;
        char32_t c = decode_utf8(rest, pos);
        if (is_white_space(c)) {
            continue;
        }
        if (c == U'(' || c == U'[') {
            std::string note = "'" + std::string(macro) + " " + rest[at] +
                               "' should not be used, as rustfmt can mangle the outputs. Use '" +
                               std::string(macro) + " { }' instead";
            warnings.push_back(
                deprecation_warning(Span::call_site(), "USE_BRACE_FOR_VSN_MACRO", note));
        }
        return;
    }
}

Literal string_literal(std::string_view text, Span span) {
    return Literal(tokens::string_literal_text(text), span);
}

TokenStream location_tuple(const CallSiteInfo& call_site) {
    TokenStream inner;
    inner.push(string_literal(call_site.file));
    inner.push(Punct{',', Spacing::Alone, Span::call_site()});
    inner.push(Literal(std::to_string(call_site.line) + "usize", Span::call_site()));
    inner.push(Punct{',', Spacing::Alone, Span::call_site()});
    inner.push(Literal(std::to_string(call_site.column) + "usize", Span::call_site()));
    TokenStream out;
    out.push(Group(Delimiter::Parenthesis, std::move(inner)));
    return out;
}

namespace {

// Gives every token of the block, groups included, the warning's span.
void respan(TokenStream& stream, Span span) {
    std::vector<TokenStream*> work{&stream};
    while (!work.empty()) {
        TokenStream* level = work.back();
        work.pop_back();
        for (TokenTree& tree : *level) {
            if (tree.is_group()) {
                Group& g = tree.group();
                g.open = g.close = g.whole = span;
                work.push_back(&g.stream);
            } else {
                tree.set_span(span);
            }
        }
    }
}

}  // namespace

TokenStream deprecation_warning(Span span, std::string_view name, std::string_view note) {
    TokenStream block = tokens::quote(
        R"({ #[allow(dead_code)] #[allow(non_camel_case_types)] #[allow(non_snake_case)]
             fn NAME() {
                 #[deprecated(note = "")] #[allow(non_upper_case_globals)]
                 const warning: () = ();
                 let _ = warning;
             } })");
    respan(block, span);
    // The function's name and the note stay at the call site.
    TokenStream& body = block[0].group().stream;
    for (TokenTree& tree : body) {
        if (tree.is_ident("NAME")) {
            tree = Ident(tokens::Text(name), Span::call_site());
        } else if (tree.is_group(Delimiter::Brace)) {
            // `#[deprecated(note = "")]` is the body's second tree.
            TokenStream& attr = tree.group().stream[1].group().stream;
            TokenStream& args = attr[1].group().stream;
            args[2] = string_literal(note);
        }
    }
    return block;
}

namespace {

void push_comma(TokenStream& out) {
    out.push(Punct{',', Spacing::Alone, Span::call_site()});
}

// Up to 11 parts: one alone, otherwise one parenthesised tuple.
void flat_tuple(std::span<TokenStream> parts, TokenStream& out) {
    if (parts.size() == 1) {
        extend(out, std::move(parts[0]));
        return;
    }
    TokenStream inner;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            push_comma(inner);
        }
        extend(inner, std::move(parts[i]));
    }
    out.push(Group(Delimiter::Parenthesis, std::move(inner)));
}

}  // namespace

void AutoNestTuple::to_tokens(TokenStream& out) && {
    constexpr std::size_t kMax = 11;
    if (parts.size() <= kMax) {
        flat_tuple(parts, out);
        return;
    }
    // The nesting always continues in the last element: built from the
    // innermost tuple outwards, so no recursion follows the list's length.
    std::size_t heads = 0;  // full 11-part tuples in front of the rest
    while (parts.size() - heads * kMax >= kMax + 1) {
        ++heads;
    }
    TokenStream rest;
    flat_tuple(parts.subspan(heads * kMax), rest);
    for (std::size_t k = heads; k-- > 0;) {
        TokenStream inner;
        flat_tuple(parts.subspan(k * kMax, kMax), inner);
        push_comma(inner);
        extend(inner, std::move(rest));
        rest.clear();
        rest.push(Group(Delimiter::Parenthesis, std::move(inner)));
    }
    extend(out, std::move(rest));
}

}  // namespace vsn
