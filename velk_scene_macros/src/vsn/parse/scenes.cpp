// The upper half of the grammar: the two macro roots, entities, and scene
// lists (`--`-separated entities and `{ expr }` items).

#include "vsn/parse.hpp"

namespace vsn {

namespace {

constexpr const char* kCachingNotFirst =
    "Caching entries after the first is not supported, remove the ':' prefix or make this the "
    "first entry.";

// Parses one entry and appends it. A cached scene is only allowed as the
// entity's first entry; the error stands where the cursor is after the entry
// (its next token, or the end of the group), never with the end-of-input
// prefix.
Result<void> push_entry(Cursor& input, tokens::pool::Vector<VsnEntry>& entries) {
    Result<VsnEntry> entry = VsnEntry::parse(input);
    if (!entry) {
        return std::unexpected(std::move(entry).error());
    }
    if (std::holds_alternative<VsnEntry::IncludeCachedScene>(entry->v) && !entries.empty()) {
        return std::unexpected(Error(input.span(), kCachingNotFirst));
    }
    entries.push_back(std::move(*entry));
    return {};
}

// Parses one item and appends it.
Result<void> push_item(Cursor& input, tokens::pool::Vector<VsnSceneListItem>& items) {
    Result<VsnSceneListItem> item = VsnSceneListItem::parse(input);
    if (!item) {
        return std::unexpected(std::move(item).error());
    }
    items.push_back(std::move(*item));
    return {};
}

bool peek_separator(const Cursor& input) {
    return input.peek_punct(',') || TwoMinus::peek(input);
}

}  // namespace

Result<VsnRoot> VsnRoot::parse(Cursor& input) {
    return VsnRoot{TRY(Vsn::parse(input))};
}

Result<VsnListRoot> VsnListRoot::parse(Cursor& input) {
    return VsnListRoot{TRY(VsnSceneListItems::parse(input))};
}

Result<Vsn> Vsn::parse(Cursor& input) {
    Vsn vsn;
    // An entity has a few entries: room for them at once.
    vsn.entries.reserve(4);
    if (input.peek_group(Delimiter::Parenthesis)) {
        // The older parenthesised form: the entries are the group's whole
        // content, and the entity ends after the group.
        vsn.deprecated_paren_span = input.span();
        Cursor inner = Cursor::over_group(input.next().group());
        while (!inner.at_end()) {
            TRY_VOID(push_entry(inner, vsn.entries));
        }
        return vsn;
    }
    while (!input.at_end()) {
        TRY_VOID(push_entry(input, vsn.entries));
        if (peek_separator(input)) {
            break;
        }
    }
    return vsn;
}

Result<VsnSceneList> VsnSceneList::parse(Cursor& input) {
    // Related lists hold entities that hold related lists: bound the depth.
    syntax::RecursionGuard guard = TRY(syntax::RecursionGuard::enter(input));
    Cursor inner = Cursor::over_group(*TRY(bracketed_group(input)));
    return VsnSceneList{TRY(VsnSceneListItems::parse(inner))};
}

Result<VsnSceneListItems> VsnSceneListItems::parse(Cursor& input) {
    VsnSceneListItems list;
    while (!input.at_end()) {
        TRY_VOID(push_item(input, list.items));
        if (input.at_end()) {
            break;
        }
        // After a `{ expr }` item or a parenthesised entity the next item may
        // follow without a separator, once.
        if (!peek_separator(input)) {
            TRY_VOID(push_item(input, list.items));
        }
        if (input.peek_punct(',')) {
            list.deprecated_comma_spans.push_back(input.span());
        }
        TRY_VOID(CommaOrTwoMinus::parse(input));
    }
    return list;
}

Result<VsnSceneListItem> VsnSceneListItem::parse(Cursor& input) {
    if (input.peek_group(Delimiter::Brace)) {
        return VsnSceneListItem{VsnSceneListItem::Expression{TRY(braced_tokens(input))}};
    }
    Result<Vsn> scene = Vsn::parse(input);
    if (!scene) {
        return std::unexpected(std::move(scene).error());
    }
    return VsnSceneListItem{VsnSceneListItem::EntityScene{std::move(*scene)}};
}

}  // namespace vsn
