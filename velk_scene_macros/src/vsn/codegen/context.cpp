// The generation context: entity names, hoisted values, the call-site
// location, the brace check, warning blocks and tuple nesting.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "tokens/escape.hpp"
#include "tokens/unicode.hpp"
#include "vsn/codegen.hpp"
#include "vsn/codegen/support.hpp"

namespace vsn {

using namespace detail;

// The next free index is offered to every name but kept only by a new one: a name already present
// leaves the map and the counter alone. Asking for "a", "b", "a" gives 0, 1, 0 and leaves
// `next_index` at 2.
std::size_t EntityRefs::get(std::string name) {
    auto [it, inserted] = refs.try_emplace(std::move(name), next_index);
    if (inserted) {
        ++next_index;
    }
    return it->second;
}

Ident HoistedExpressions::next_ident() {
    constexpr std::string_view kPrefix = "_expr";
    char text[32];  // room for the prefix and every digit of a size_t
    char* end = std::copy(kPrefix.begin(), kPrefix.end(), text);
    // `to_chars` writes no terminator, so the length comes from the returned end pointer. Its
    // error code needs no check: the 5 prefix characters plus at most 20 digits of a 64-bit index
    // fit in the 32 bytes.
    end = std::to_chars(end, text + sizeof text, next_index).ptr;
    ++next_index;
    return Ident(tokens::Text(std::string_view(text, end - text)), Span::call_site());
}

Ident HoistedExpressions::hoist(const VsnValue& value) {
    Ident ident = next_ident();
    lets.push_back(
        quote<"let #ident = #value;">(ident, [&](TokenStream& out) { to_tokens(value, out); }));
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
      source_text(std::move(source_text_)),
      scene_tokens_(tokens::to_token_stream(scene_path)),
      ecs_tokens_(tokens::to_token_stream(ecs_path)) {}

std::pair<std::string, std::size_t> VsnCodegenCtx::fixed_entity_ref(const Ident& ident) {
    std::string text = ident.written();
    std::size_t index = entity_refs.get(text);
    return {std::move(text), index};
}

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
        const std::size_t at = pos;
        std::size_t len = 0;
        const char32_t c = tokens::decode_utf8(rest, pos, len);
        pos += len;
        if (tokens::is_white_space(c)) {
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
    return quote<"(#file, #line, #column)">(
        string_literal(call_site.file),
        Literal(std::to_string(call_site.line) + "usize", Span::call_site()),
        Literal(std::to_string(call_site.column) + "usize", Span::call_site()));
}

// Every token of the block is at `span` but the function's name and the
// note, which stay at the call site.
TokenStream deprecation_warning(Span span, std::string_view name, std::string_view note) {
    return tokens::quote_spanned<R"({
        #[allow(dead_code)] #[allow(non_camel_case_types)] #[allow(non_snake_case)]
        fn #name() {
            #[deprecated(note = #note)] #[allow(non_upper_case_globals)]
            const warning: () = ();
            let _ = warning;
        }
    })">(span, Ident(tokens::Text(name), Span::call_site()), string_literal(note));
}

using tokens::Delimiter;

namespace {

void push_comma(TokenStream& out) {
    out.push(tokens::Punct{',', tokens::Spacing::Alone, Span::call_site()});
}

}  // namespace

// In the chain, part I of N starts a level when I is a multiple of 11. A
// level with more than 11 parts left is `(FIRST_11, REST)`, REST being the
// next level; with fewer it is one flat tuple, or its part alone when one is
// left. Levels are kept open beside each other, not inside, so nothing
// recurses.
NestedTupleWriter::NestedTupleWriter(TokenStream& out, std::size_t count)
    : out_(out), count_(count) {
    if (count_ == 0) {
        out_.push_group(Delimiter::Parenthesis, TokenStream());
    }
}

TokenStream& NestedTupleWriter::level() {
    return levels_.empty() ? out_ : levels_.back();
}

void NestedTupleWriter::close_flat() {
    if (flat_is_group_) {
        level().push_group(Delimiter::Parenthesis, std::move(flat_));
        flat_ = TokenStream();
        flat_is_group_ = false;
    }
}

TokenStream& NestedTupleWriter::tree_slot(std::size_t k) {
    if (levels_.size() == k) {
        levels_.emplace_back();
        level_sizes_.push_back(0);
    }
    if (level_sizes_[k] == kMax) {
        // A full tuple becomes one element of the level above.
        TokenStream full = std::move(levels_[k]);
        levels_[k] = TokenStream();
        level_sizes_[k] = 0;
        tree_slot(k + 1).push_group(Delimiter::Parenthesis, std::move(full));
    }
    if (level_sizes_[k]++ > 0) {
        push_comma(levels_[k]);
    }
    return levels_[k];
}

TokenStream& NestedTupleWriter::next() {
    const std::size_t i = written_++;
    if (count_ > kMaxChained) {
        return tree_slot(0);
    }
    if (i % kMax == 0) {
        if (i > 0) {
            // The first 11 of a `(FIRST_11, REST)` are done; REST follows.
            close_flat();
            push_comma(level());
        }
        const std::size_t left = count_ - i;
        if (left > kMax) {
            levels_.emplace_back();
        }
        flat_is_group_ = left > 1;
    } else {
        push_comma(flat_is_group_ ? flat_ : level());
    }
    return flat_is_group_ ? flat_ : level();
}

void NestedTupleWriter::finish() {
    if (count_ > kMaxChained) {
        // Each open tuple, lowest first, becomes an element of the level
        // above (a tuple of one, its element alone); the top one is the
        // output.
        for (std::size_t k = 0; k < levels_.size(); ++k) {
            if (level_sizes_[k] == 0) {
                continue;
            }
            const bool top = k + 1 == levels_.size();
            TokenStream& into = top ? out_ : tree_slot(k + 1);
            if (level_sizes_[k] == 1) {
                into.append(std::move(levels_[k]));
            } else {
                into.push_group(Delimiter::Parenthesis, std::move(levels_[k]));
            }
            levels_[k] = TokenStream();
            level_sizes_[k] = 0;
        }
        return;
    }
    close_flat();
    while (!levels_.empty()) {
        TokenStream inner = std::move(levels_.back());
        levels_.pop_back();
        level().push_group(Delimiter::Parenthesis, std::move(inner));
    }
}

void AutoNestTuple::to_tokens(TokenStream& out) && {
    NestedTupleWriter writer(out, parts.size());
    for (TokenStream& part : parts) {
        writer.next().append(std::move(part));
    }
    writer.finish();
}

}  // namespace vsn
