/*
 * Turns an item's source text into one comparable line for the tests. `run` is the entry point: it
 * has `parse_item` lex and parse the text and read the attributes, then hands the record to `dump`
 * or the error to `where`. The `show` overloads render the individual values as token text.
 * Settings appear in a fixed order, whatever order the source gives them in.
 */
#pragma once

// Reads an item's component attributes and prints the record in one line,
// or the error as "message @ START" ("@ START-END" when it covers a range).

#include <string>
#include <string_view>
#include <variant>

#include "syntax/testing.hpp"
#include "tokens/display.hpp"
#include "velk_ecs_macro_logic/component.hpp"

namespace velk_ecs_macro_logic::testing {

// Prints only the first message of the error. The end position is added only when it differs from
// the start, as in `1:13-1:23` against `1:13`.
inline std::string where(const Error& error) {
    const syntax::ErrorMessage& m = error.messages().front();
    std::string out = m.message + " @ " + m.start.debug_string();
    if (!(m.end == m.start)) {
        out += "-" + m.end.debug_string();
    }
    return out;
}

inline std::string show(const TokenStream& stream) {
    return tokens::to_string(stream);
}

template <class T>
std::string show_node(const T& node) {
    return tokens::to_string(tokens::to_token_stream(node));
}

// An entry without a closure prints as its path alone; otherwise the closure follows a colon.
inline std::string show(const Require& entry) {
    std::string out = show_node(entry.path);
    if (entry.func) {
        out += ": " + show(*entry.func);
    }
    return out;
}

// Whatever is not a `Path` is read as a `Call`; `std::get` throws if the variant holds something
// else.
inline std::string show(const HookAttributeKind& hook) {
    if (const auto* path = std::get_if<HookAttributeKind::Path>(&hook.value)) {
        return "Path(" + show(path->expr.tokens) + ")";
    }
    return "Call(" + show(std::get<HookAttributeKind::Call>(hook.value).expr.tokens) + ")";
}

inline std::string show(const MapEntitiesAttributeKind& map) {
    if (const auto* path = std::get_if<MapEntitiesAttributeKind::Path>(&map.value)) {
        return "Path(" + show(path->expr.tokens) + ")";
    }
    return "Default";
}

// The settings that are given, in the record's order, joined by "; ";
// "(none)" for a record with none.
inline std::string dump(const DeriveComponent& attrs) {
    std::string out;
    // The separator goes in front of each part but the first, so none is left dangling at the end.
    auto add = [&](std::string part) {
        if (!out.empty()) {
            out += "; ";
        }
        out += part;
    };
    if (attrs.storage) {
        add(*attrs.storage == StorageTy::Table ? "storage=Table" : "storage=SparseSet");
    }
    // Tests for presence, not for content: a list that is present but empty prints `requires=[]`.
    if (attrs.requires_) {
        std::string list;
        for (const Require& entry : *attrs.requires_) {
            list += (list.empty() ? "" : ", ") + show(entry);
        }
        add("requires=[" + list + "]");
    }
    // Pointers to the members avoid copying the hooks, and the table's order fixes the order of
    // printing.
    const std::pair<std::string_view, const std::optional<HookAttributeKind>*> hooks[] = {
        {"on_add", &attrs.on_add},         {"on_insert", &attrs.on_insert},
        {"on_discard", &attrs.on_discard}, {"on_remove", &attrs.on_remove},
        {"on_despawn", &attrs.on_despawn},
    };
    for (const auto& [name, hook] : hooks) {
        if (*hook) {
            add(std::string(name) + "=" + show(**hook));
        }
    }
    if (attrs.relationship) {
        add("relationship(" + show(attrs.relationship->relationship_target.tokens) +
            (attrs.relationship->allow_self_referential ? ", allow_self_referential)" : ")"));
    }
    if (attrs.relationship_target) {
        add("relationship_target(" + show(attrs.relationship_target->relationship.tokens) +
            (attrs.relationship_target->linked_spawn ? ", linked_spawn)" : ")"));
    }
    if (attrs.immutable) {
        add("immutable");
    }
    if (attrs.summary_tick) {
        add("summary_tick");
    }
    if (attrs.clone_behavior) {
        add("clone_behavior=" + show(attrs.clone_behavior->tokens));
    }
    if (attrs.map_entities) {
        add("map_entities=" + show(*attrs.map_entities));
    }
    // Only the number of these registrations is shown, and nothing at all when there are none.
    if (!attrs.extra_required_registrations.empty()) {
        add("extra=" + std::to_string(attrs.extra_required_registrations.size()));
    }
    return out.empty() ? "(none)" : out;
}

// The item is lexed, parsed, and its attributes read.
inline Result<DeriveComponent> parse_item(std::string_view source, TokenStream& storage) {
    // The cursor reads from `storage`, so it must be filled first. The caller owns it and thereby
    // decides how long the tokens live.
    storage = syntax::testing::lex(source);
    Cursor cursor = Cursor::over_input(storage);
    syntax::DeriveInput item = TRY(syntax::DeriveInput::parse(cursor));
    return DeriveComponent::parse(item);
}

// `storage` is declared before the result, so the tokens are still there while the record or error
// is printed.
inline std::string run(std::string_view source) {
    TokenStream storage;
    Result<DeriveComponent> attrs = parse_item(source, storage);
    return attrs ? dump(*attrs) : where(attrs.error());
}

}  // namespace velk_ecs_macro_logic::testing
