/*
 * Turns a parsed scene-notation tree into one line of text, so a test can compare a whole parse
 * result with a single expected string. The overloads of dump call one another down the tree: a
 * root hands over to its entity or list, entries hand over to types, scenes, calls and values, and
 * the recursion ends at identifiers, spans and spaced token streams. Variants are read with
 * std::visit or std::get_if, and the last branch takes the alternative not yet tested. No state is
 * shared between calls, so the text depends on the tree alone.
 */
#include "dump.hpp"

#include "tokens/display.hpp"

namespace vsn::testing {

namespace {

// The separator depends on the text so far and not on the index, so leading items that dump to
// nothing leave no stray separator. An empty vector gives an empty string, and the callers add
// their own brackets around it.
template <class T, class A>
std::string join(const std::vector<T, A>& items, const char* separator) {
    std::string out;
    for (const T& item : items) {
        if (!out.empty()) {
            out += separator;
        }
        out += dump(item);
    }
    return out;
}

// The arguments bring their own parentheses, so CompA::from_str("foo") becomes CompA
// fn=from_str(tokens["foo"]). The chain is tested for presence, not for content, so a chain
// without tokens would still show as chain[].
std::string dump_constructor(const VsnConstructor& constructor,
                             const std::optional<TokenStream>& dot_chain) {
    std::string out =
        dump(constructor.path) + " fn=" + constructor.function.written() + dump(constructor.args);
    if (dot_chain) {
        out += " chain[" + dump(*dot_chain) + "]";
    }
    return out;
}

// Items are joined by hand because a list item has no dump overload of its own: an entity prints
// bare and an expression gets the expr[..] wrapper. An empty list prints as [].
std::string dump_list(const VsnSceneListItems& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.items.size(); ++i) {
        if (i > 0) {
            out += "; ";
        }
        const VsnSceneListItem& item = items.items[i];
        if (const auto* scene = std::get_if<VsnSceneListItem::EntityScene>(&item.v)) {
            out += dump(scene->scene);
        } else {
            out += "expr[" + dump(std::get<VsnSceneListItem::Expression>(item.v).tokens) + "]";
        }
    }
    out += "]";
    // Comma positions follow the closing bracket, so the items read the same whichever separator
    // the source used, and a list without recorded commas has no suffix.
    if (!items.deprecated_comma_spans.empty()) {
        out += " commas@" + join(items.deprecated_comma_spans, ",");
    }
    return out;
}

}  // namespace

std::string dump(const tokens::TokenStream& tokens) {
    return tokens::to_spaced_string(tokens);
}

std::string dump(const tokens::Span& span) {
    return span.debug_string();
}

std::string dump(const syntax::Path& path) {
    return dump(tokens::to_token_stream(path));
}

std::string dump(const VsnValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, VsnValue::Expression>) {
                return "expr[" + dump(v.tokens) + "]";
            } else if constexpr (std::is_same_v<V, VsnValue::Closure>) {
                return "closure[" + dump(v.tokens) + "]";
            } else if constexpr (std::is_same_v<V, VsnValue::IdentValue>) {
                return "ident(" + v.ident.written() + ")";
            } else if constexpr (std::is_same_v<V, VsnValue::LitValue>) {
                // A literal is first written into a token stream, which lets it print through the
                // same spaced form as other tokens.
                TokenStream tokens;
                v.lit.to_tokens(tokens);
                return "lit(" + dump(tokens) + ")";
            } else if constexpr (std::is_same_v<V, VsnValue::Type>) {
                return dump(v.type);
            } else if constexpr (std::is_same_v<V, VsnValue::Tuple>) {
                return dump(v.tuple);
            } else if constexpr (std::is_same_v<V, VsnValue::EntityRef>) {
                return "ref(" + v.ident.written() + ")";
            } else {
                // What remains is a range, whose bounds are both optional. A missing one prints as
                // null, so an inclusive range with only the end 5 reads range(null ..= lit(5)).
                return "range(" + (v.start ? dump(*v.start) : "null") +
                       (v.inclusive ? " ..= " : " .. ") + (v.end ? dump(*v.end) : "null") + ")";
            }
        },
        value.v);
}

std::string dump(const VsnType& type) {
    std::string out = "type(" + dump(type.path);
    if (type.enum_variant) {
        out += " variant=" + type.enum_variant->written();
    }
    out += ")";
    // The fields are rendered before the space is added, because an empty result means the type
    // was written without a field list. CompA then stays type(CompA) with no trailing blank, while
    // Score(3) becomes type(Score) (0: lit(3)).
    const std::string fields = dump(type.fields);
    if (!fields.empty()) {
        out += " " + fields;
    }
    return out;
}

std::string dump(const VsnFields& fields) {
    if (const auto* named = std::get_if<VsnFields::Named>(&fields.v)) {
        std::string out = "{" + join(named->fields, ", ");
        if (named->struct_update) {
            // The comma is needed only when a field precedes the update, giving {..V} or {a: V,
            // ..V}. An update without a value prints null after the dots.
            out += named->fields.empty() ? ".." : ", ..";
            out += named->struct_update->value ? dump(*named->struct_update->value) : "null";
        }
        return out + "}";
    }
    if (const auto* tuple = std::get_if<VsnFields::Tuple>(&fields.v)) {
        std::string out = "(";
        for (std::size_t i = 0; i < tuple->fields.size(); ++i) {
            const VsnUnnamedField& field = tuple->fields[i];
            if (i > 0) {
                out += ", ";
            }
            // Prints the stored member number instead of the loop index, so a field the parser
            // numbered wrongly shows up in the comparison.
            out +=
                std::to_string(field.member) + ": " + (field.value ? dump(*field.value) : "null");
        }
        return out + ")";
    }
    // Neither named nor tuple fields. The empty string tells the type overload to add nothing,
    // whereas empty braces print {} and empty parentheses print ().
    return "";
}

std::string dump(const VsnNamedField& field) {
    std::string out = (field.is_prop ? "@" : "") + field.name.written();
    // A shorthand field has no colon, which keeps c apart from e:, a field whose value is absent.
    // A shorthand is expected to hold no value; if one does, the marker text makes the comparison
    // fail instead of hiding it.
    if (field.is_shorthand) {
        return field.value ? out + " (shorthand with a value!)" : out;
    }
    out += ":";
    if (field.value) {
        out += " " + dump(*field.value);
    }
    return out;
}

std::string dump(const VsnTuple& tuple) {
    return "tuple(" + join(tuple.values, " ") + ")";
}

std::string dump(const VsnFnArg& arg) {
    if (const auto* list = std::get_if<VsnFnArg::EntityRefList>(&arg.v)) {
        return "refs[" + join(list->values, ", ") + "]";
    }
    if (const auto* ref = std::get_if<VsnFnArg::EntityRef>(&arg.v)) {
        return "ref(" + ref->ident.written() + ")";
    }
    // The two reference forms are ruled out above, so the argument must be raw tokens here;
    // std::get would throw for any other alternative.
    return "tokens[" + dump(std::get<VsnFnArg::Tokens>(arg.v).tokens) + "]";
}

std::string dump(const VsnFnArgs& args) {
    return "(" + join(args.args, ", ") + ")";
}

std::string dump(const VsnScene& scene) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, VsnScene::Asset>) {
                // The asset path is printed from its tokens, so the quotes and a raw string's
                // prefix survive: :r"scene.vsn" gives asset(r"scene.vsn").
                TokenStream tokens;
                v.path.to_tokens(tokens);
                return "asset(" + dump(tokens) + ")";
            } else if constexpr (std::is_same_v<V, VsnScene::Function>) {
                return "fn(" + dump(v.function.path) + dump(v.function.args) + ")";
            } else if constexpr (std::is_same_v<V, VsnScene::Type>) {
                return dump(v.type);
            } else {
                return "expr[" + dump(v.tokens) + "]";
            }
        },
        scene.v);
}

std::string dump(const VsnEntry& entry) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, VsnEntry::EntityName>) {
                // The written form keeps the raw prefix, so #r#type prints as name(r#type).
                return "name(" + v.ident.written() + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::FromTemplatePatch>) {
                return "patch(" + dump(v.type) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::FromTemplateConstructor>) {
                return "ctor(" + dump_constructor(v.constructor, v.dot_chain) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::TemplatePatch>) {
                return "tpatch(" + dump(v.type) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::TemplateConstructor>) {
                return "tctor(" + dump_constructor(v.constructor, v.dot_chain) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::Expression>) {
                return "expr[" + dump(v.tokens) + "]";
            } else if constexpr (std::is_same_v<V, VsnEntry::FnCall>) {
                return "call(" + dump(v.call.path) + dump(v.call.args) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::IncludeScene>) {
                return "scene(" + dump(v.scene) + ")";
            } else if constexpr (std::is_same_v<V, VsnEntry::IncludeCachedScene>) {
                return "cached(" + dump(v.scene) + ")";
            } else {
                // A relation is the branch left over. Its nested entities come back through
                // dump_list, which is how the recursion reaches deeper levels of the scene.
                return "related(" + dump(v.related.path) + " " +
                       dump_list(v.related.scene_list.items) + ")";
            }
        },
        entry.v);
}

std::string dump(const Vsn& vsn) {
    std::string out = "vsn";
    // The position goes before the opening parenthesis of the entry list, so it can't be mistaken
    // for an entry. An entity without entries prints as vsn().
    if (vsn.deprecated_paren_span) {
        out += " paren@" + dump(*vsn.deprecated_paren_span);
    }
    return out + "(" + join(vsn.entries, "; ") + ")";
}

std::string dump(const VsnSceneListItems& items) {
    return dump_list(items);
}

std::string dump(const VsnSceneList& list) {
    return dump_list(list.items);
}

std::string dump(const VsnRoot& root) {
    return dump(root.vsn);
}

std::string dump(const VsnListRoot& root) {
    return dump(root.items);
}

}  // namespace vsn::testing
