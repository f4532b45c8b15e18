#include "syntax/item.hpp"

#include "syntax/ident.hpp"
#include "syntax/lookahead.hpp"

namespace syntax {

namespace {

Punct comma_token() {
    return Punct{',', Spacing::Alone, Span::call_site()};
}

void attrs_to_tokens(TokenStream& out, const std::vector<Attribute>& attrs) {
    for (const Attribute& a : attrs) {
        a.to_tokens(out);
    }
}

// Reads `,`-separated elements of one group's content; notes a trailing
// comma so that the item writes itself back as written.
template <class F>
Result<void> parse_comma_separated(Cursor& inner, bool& trailing_comma, F&& element) {
    while (!inner.at_end()) {
        // Cleared before each element so that only a comma after the last one counts: `a, b,` ends
        // with true and `a, b` with false.
        trailing_comma = false;
        TRY_VOID(element(inner));
        if (inner.at_end()) {
            break;
        }
        TRY(inner.parse_one_punct(','));
        trailing_comma = true;
    }
    return {};
}

Result<Field> read_named_field(Cursor& input) {
    Field f;
    f.attrs = TRY(Attribute::parse_outer(input));
    f.vis = TRY(Visibility::parse(input));
    f.ident = TRY(parse_ident(input));
    Span colon = TRY(input.parse_one_punct(':'));
    f.colon = Punct{':', Spacing::Alone, colon};
    f.ty = TRY(Type::parse(input));
    return f;
}

// `ident` and `colon` stay unset, which is how Field::to_tokens knows to write the type without a
// name.
Result<Field> read_unnamed_field(Cursor& input) {
    Field f;
    f.attrs = TRY(Attribute::parse_outer(input));
    f.vis = TRY(Visibility::parse(input));
    f.ty = TRY(Type::parse(input));
    return f;
}

// Shared by both field forms: `d` selects the delimiter, the error text and the kind, and `field`
// reads one element. Any delimiter other than Brace is treated as parentheses, so callers pass
// just those two.
Result<Fields> parse_fields_group(Cursor& input, Delimiter d, Result<Field> (*field)(Cursor&)) {
    if (!input.peek_group(d)) {
        return std::unexpected(
            input.error(d == Delimiter::Brace ? "expected curly braces" : "expected parentheses"));
    }
    // The group is one token tree, so the outer cursor is past the whole body before its content
    // is looked at.
    const Group& group = input.next().group();
    Fields out;
    out.kind = d == Delimiter::Brace ? Fields::Kind::Named : Fields::Kind::Unnamed;
    out.open = group.open;
    out.close = group.close;
    out.whole = group.whole;
    Cursor inner = Cursor::over_group(group);
    TRY_VOID(parse_comma_separated(inner, out.trailing_comma, [&](Cursor& c) -> Result<void> {
        out.fields.push_back(TRY(field(c)));
        return {};
    }));
    return out;
}

Result<Variant> read_variant(Cursor& input) {
    Variant v;
    v.attrs = TRY(Attribute::parse_outer(input));
    // A visibility on a variant is refused by rustc later; it is read here so
    // that the error is rustc's.
    TRY(Visibility::parse(input));
    v.ident = TRY(parse_ident(input));
    // A variant followed by neither group, such as `A` or `A = 1`, keeps its default Fields.
    if (input.peek_group(Delimiter::Brace)) {
        v.fields = TRY(Fields::parse_named(input));
    } else if (input.peek_group(Delimiter::Parenthesis)) {
        v.fields = TRY(Fields::parse_unnamed(input));
    }
    // Only a lone `=` introduces a discriminant, so the two-character operators that begin with
    // the same sign are excluded.
    if (input.peek_punct('=') && !input.peek_puncts("==") && !input.peek_puncts("=>")) {
        v.eq = input.next().punct();
        v.discriminant = TRY(Expr::parse(input));
    }
    return v;
}

// `union` is a keyword only before the item's name.
bool peek_union(const Cursor& input) {
    return input.peek_keyword("union") && input.peek_ident(1);
}

// Wrapped in an optional to fit `semi`, which stays unset for a struct with a brace body.
Result<std::optional<Punct>> parse_semi(Cursor& input) {
    Span semi = TRY(input.parse_one_punct(';'));
    return std::optional<Punct>(Punct{';', Spacing::Alone, semi});
}

}  // namespace

Result<Visibility> Visibility::parse(Cursor& input) {
    Visibility vis;
    // No `pub` means the default visibility, with nothing consumed and `tokens` left empty.
    if (!input.peek_keyword("pub")) {
        return vis;
    }
    Cursor start = input.fork();
    input.next();
    vis.kind = Kind::Public;
    if (input.peek_group(Delimiter::Parenthesis)) {
        // `pub(crate)` and the like; a group that holds anything else is the
        // type of a tuple field: `struct A(pub (u8, u8));`
        Cursor inner = Cursor::over_group(input.peek_tree()->group());
        // The group is examined through cursors of its own. The outer cursor steps over it only
        // once its content has proved to be a restriction, so a tuple field's type is still there
        // for Type::parse.
        Cursor ahead = inner.fork();
        std::optional<Path> path;
        // The keyword must stand alone in the group. In `struct A(pub (crate::B));` a `:` follows
        // `crate`, so the parentheses belong to the field's type and the visibility is a plain
        // `pub`.
        if ((ahead.peek_keyword("crate") || ahead.peek_keyword("self") ||
             ahead.peek_keyword("super")) &&
            !ahead.peek_tree(1)) {
            // The path starts empty and receives the source identifier itself, which keeps its
            // span; passing the text to from_idents would lose it.
            path = Path::from_idents({}, false);
            path->segments.push_back(PathSegment{ahead.next().ident(), {}});
        } else if (ahead.peek_keyword("in")) {
            ahead.next();
            // No type begins with `in`, so from here on the group can only be a restriction, and a
            // bad path or leftover tokens are errors rather than a reason to fall back.
            path = TRY(Path::parse_mod_style(ahead));
            if (!ahead.at_end()) {
                return std::unexpected(Error(ahead.span(), "unexpected token"));
            }
        }
        if (path) {
            input.next();
            vis.kind = Kind::Restricted;
            vis.in_path = std::move(path);
        }
    }
    // Taken last, so the slice is `pub` alone or `pub` with its group, depending on what was
    // consumed above.
    vis.tokens = tokens_between(start, input);
    return vis;
}

Result<Fields> Fields::parse_named(Cursor& input) {
    return parse_fields_group(input, Delimiter::Brace, read_named_field);
}

Result<Fields> Fields::parse_unnamed(Cursor& input) {
    return parse_fields_group(input, Delimiter::Parenthesis, read_unnamed_field);
}

Result<Field> Field::parse_named(Cursor& input) {
    return read_named_field(input);
}

Result<Field> Field::parse_unnamed(Cursor& input) {
    return read_unnamed_field(input);
}

Result<Variant> Variant::parse(Cursor& input) {
    return read_variant(input);
}

void Field::to_tokens(TokenStream& out) const {
    attrs_to_tokens(out, attrs);
    vis.to_tokens(out);
    if (ident) {
        out.push(*ident);
        out.push(colon ? *colon : Punct{':', Spacing::Alone, Span::call_site()});
    }
    ty.to_tokens(out);
}

void Fields::to_tokens(TokenStream& out) const {
    if (kind == Kind::Unit) {
        return;
    }
    TokenStream body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            body.push(comma_token());
        }
        fields[i].to_tokens(body);
    }
    if (trailing_comma) {
        body.push(comma_token());
    }
    out.push(Group(kind == Kind::Named ? Delimiter::Brace : Delimiter::Parenthesis, std::move(body),
                   open, close, whole));
}

void Variant::to_tokens(TokenStream& out) const {
    attrs_to_tokens(out, attrs);
    out.push(ident);
    fields.to_tokens(out);
    if (eq) {
        out.push(*eq);
        discriminant->to_tokens(out);
    }
}

Result<DeriveInput> DeriveInput::parse(Cursor& input) {
    DeriveInput item;
    item.start = input.span();
    item.attrs = TRY(Attribute::parse_outer(input));
    item.vis = TRY(Visibility::parse(input));
    Lookahead look(input);
    if (look.peek_keyword("struct")) {
        DataStruct data;
        data.struct_token = input.next().ident();
        item.ident = TRY(parse_ident(input));
        item.generics = TRY(Generics::parse(input));
        item.generics.where_clause = TRY(WhereClause::parse_opt(input));
        Lookahead body(input);
        if (!item.generics.where_clause && body.peek_group(Delimiter::Parenthesis)) {
            data.fields = TRY(Fields::parse_unnamed(input));
            // A tuple struct's where clause follows its fields.
            item.generics.where_clause = TRY(WhereClause::parse_opt(input));
            data.semi = TRY(parse_semi(input));
            item.end = data.semi->span;
        } else if (body.peek_group(Delimiter::Brace)) {
            data.fields = TRY(Fields::parse_named(input));
            item.end = data.fields.close;
        } else if (body.peek_punct(";")) {
            data.semi = TRY(parse_semi(input));
            item.end = data.semi->span;
        } else {
            if (!item.generics.where_clause) {
                body.peek_keyword("where");
            }
            return std::unexpected(body.error());
        }
        item.data = std::move(data);
        return item;
    }
    if (look.peek_keyword("enum")) {
        DataEnum data;
        data.enum_token = input.next().ident();
        item.ident = TRY(parse_ident(input));
        item.generics = TRY(Generics::parse(input));
        item.generics.where_clause = TRY(WhereClause::parse_opt(input));
        if (!input.peek_group(Delimiter::Brace)) {
            return std::unexpected(input.error("expected curly braces"));
        }
        const Group& group = input.next().group();
        data.open = group.open;
        data.close = group.close;
        data.whole = group.whole;
        item.end = group.close;
        Cursor inner = Cursor::over_group(group);
        TRY_VOID(parse_comma_separated(inner, data.trailing_comma, [&](Cursor& c) -> Result<void> {
            data.variants.push_back(TRY(read_variant(c)));
            return {};
        }));
        item.data = std::move(data);
        return item;
    }
    if (look.peek(peek_union(input), "`union`")) {
        DataUnion data;
        data.union_token = input.next().ident();
        item.ident = TRY(parse_ident(input));
        item.generics = TRY(Generics::parse(input));
        item.generics.where_clause = TRY(WhereClause::parse_opt(input));
        data.fields = TRY(Fields::parse_named(input));
        item.end = data.fields.close;
        item.data = std::move(data);
        return item;
    }
    return std::unexpected(look.error());
}

void DeriveInput::to_tokens(TokenStream& out) const {
    attrs_to_tokens(out, attrs);
    vis.to_tokens(out);
    auto where = [&] {
        if (generics.where_clause) {
            generics.where_clause->to_tokens(out);
        }
    };
    if (const auto* s = std::get_if<DataStruct>(&data)) {
        out.push(s->struct_token);
        out.push(ident);
        generics.to_tokens(out);
        if (s->fields.kind == Fields::Kind::Unnamed) {
            s->fields.to_tokens(out);
            where();
        } else {
            where();
            s->fields.to_tokens(out);
        }
        if (s->semi) {
            out.push(*s->semi);
        }
    } else if (const auto* e = std::get_if<DataEnum>(&data)) {
        out.push(e->enum_token);
        out.push(ident);
        generics.to_tokens(out);
        where();
        TokenStream body;
        for (std::size_t i = 0; i < e->variants.size(); ++i) {
            if (i > 0) {
                body.push(comma_token());
            }
            e->variants[i].to_tokens(body);
        }
        if (e->trailing_comma) {
            body.push(comma_token());
        }
        out.push(Group(Delimiter::Brace, std::move(body), e->open, e->close, e->whole));
    } else {
        const auto& u = std::get<DataUnion>(data);
        out.push(u.union_token);
        out.push(ident);
        generics.to_tokens(out);
        where();
        u.fields.to_tokens(out);
    }
}

}  // namespace syntax
