#pragma once

// Quasi-quoting: generated code is written as a template that reads like
// the Rust it produces, for example
//
//   quote_into<"_scene.insert_template(#value);">(out, std::move(value));
//   quote<"(#(#items),*)">(each(fields, write_field));
//
// - `#name` is a hole. The holes take the arguments in the order in which
//   they first appear in the template; a hole written twice takes the same
//   argument twice. `#0`, `#1`, ... name an argument by its index instead (a
//   template uses one way or the other).
// - `#( ... )*` repeats its contents once per element of the sequences
//   interpolated inside it, and `#( ... ),*` puts a separator (any one
//   token) between the repetitions; every sequence inside one repetition has
//   the same length, and single values inside it are repeated with it.
//   Repetitions do not nest.
// - `#[`, `#!`, `#(` without the `*` after its group, and a `#` before
//   anything else are plain tokens.
// - Tokens the template writes carry the call site's span, or, in the
//   spanned forms, the span given; interpolated tokens keep theirs.
// - Spacing is the template's: a punctuation character written right before
//   another one (or before a hole's `#`) is joint, as rustc lexes it. A
//   repetition's separator is alone.
//
// The template text is a template argument, so each template is lexed and
// compiled once per process, at its first use, with every hole resolved to
// its argument then; filling it copies its runs of plain tokens and splices
// the arguments, with no lookup by name. A template that does not lex, or a
// call with the wrong number of arguments, is a FatalError (a fault of this
// code, never of the user's input).
//
// An argument is:
// - a TokenStream: an lvalue is borrowed and copied where it is used; an
//   rvalue is moved at its last use;
// - a single tree (Ident, Literal, Punct, Group, TokenTree), likewise;
// - anything with `to_tokens(TokenStream&)` (paths, types, errors), written
//   where it is used;
// - a writer, a callable taking `TokenStream&`, called where the hole stands
//   (each time it is used), in the template's order: the way to write a
//   part of the output that needs choices of its own straight into place;
// - an std::optional of any of these: nothing when empty;
// - a sequence, for a hole inside a repetition: a std::vector or std::span
//   of any of the single kinds above (an rvalue vector's elements are moved
//   at their last use), or `each(count, f)` with `f(TokenStream&, index)`,
//   or `each(range, f)` with `f(TokenStream&, element)`.
//
// The older form `quote(text, {{"name", value}, ...})` fills the holes by
// name; it looks its template up by the text's address at every call.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tokens/token.hpp"

namespace tokens {

// --- Arguments ---

// `each(count, f)`: a sequence whose element `i` is what `f(out, i)` writes.
template <class F>
struct EachIndex {
    std::size_t count;
    F fn;
};

// `each(range, f)`: a sequence whose elements are what `f(out, element)`
// writes for each element of a contiguous range.
template <class T, class F>
struct EachOf {
    T* first;
    std::size_t count;
    F fn;
};

template <class F>
    requires std::invocable<F&, TokenStream&, std::size_t>
EachIndex<F> each(std::size_t count, F fn) {
    return {count, std::move(fn)};
}

template <class Range, class F>
    requires requires(Range& r) {
        std::data(r);
        std::size(r);
    }
auto each(Range& range, F fn) {
    using T = std::remove_reference_t<decltype(*std::data(range))>;
    return EachOf<T, F>{std::data(range), std::size(range), std::move(fn)};
}

// A stream that many templates interpolate (a crate path): whether all its
// trees are plain (TokenTree::is_plain) is found once, when it is made, so
// that each use of an all-plain one copies its bytes without looking at
// each tree again. Interpolated as a borrowed stream.
class SharedTokens {
  public:
    SharedTokens() = default;
    explicit SharedTokens(TokenStream stream)
        : stream_(std::move(stream)),
          plain_(std::ranges::all_of(stream_, [](const TokenTree& t) { return t.is_plain(); })) {}

    const TokenStream& stream() const { return stream_; }
    bool plain() const { return plain_; }

  private:
    TokenStream stream_;
    bool plain_ = true;
};

namespace quote_detail {

// Appends a copy of `from`: its leaves and groups of leaves as their bytes,
// anything deeper through the general copy.
void append_copy(TokenStream& to, const TokenStream& from);

template <class T>
inline constexpr bool kIsTree =
    std::is_same_v<T, Ident> || std::is_same_v<T, Literal> || std::is_same_v<T, Punct> ||
    std::is_same_v<T, Group> || std::is_same_v<T, TokenTree>;

// One value of any single kind, written into `out`; moved when `move`.
template <class T>
void write_one(TokenStream& out, T& value, bool move) {
    using V = std::remove_const_t<T>;
    if constexpr (std::is_same_v<V, TokenStream>) {
        if constexpr (!std::is_const_v<T>) {
            if (move) {
                out.append(std::move(value));
                return;
            }
        }
        append_copy(out, value);
    } else if constexpr (kIsTree<V>) {
        if constexpr (!std::is_const_v<T>) {
            if (move) {
                out.push(std::move(value));
                return;
            }
        }
        out.push(value);
    } else if constexpr (ToTokens<V>) {
        value.to_tokens(out);
    } else if constexpr (std::is_invocable_v<T&, TokenStream&>) {
        value(out);
    } else {
        static_assert(std::is_same_v<V, void>, "not a value a template can interpolate");
    }
}

template <class T>
concept Single =
    std::is_same_v<std::remove_const_t<T>, TokenStream> || kIsTree<std::remove_const_t<T>> ||
    ToTokens<std::remove_const_t<T>> || std::is_invocable_v<T&, TokenStream&>;

}  // namespace quote_detail

// One argument of a template, by position. It refers to the caller's value,
// which lives as long as the call that fills the template.
class QuoteArg {
  public:
    static constexpr std::size_t kSingle = static_cast<std::size_t>(-1);

    // Nothing: the hole writes nothing.
    QuoteArg() : kind_(Kind::Nothing), value_(nullptr) {}

    // Streams: the kinds the filler splices itself.
    QuoteArg(const TokenStream& s) : kind_(Kind::Stream), value_(const_cast<TokenStream*>(&s)) {}
    QuoteArg(TokenStream&& s) : kind_(Kind::OwnedStream), value_(&s) {}
    QuoteArg(const SharedTokens& s)
        : kind_(s.plain() ? Kind::PlainStream : Kind::Stream),
          value_(const_cast<TokenStream*>(&s.stream())) {}

    // Every other single value.
    template <class T>
        requires(quote_detail::Single<std::remove_reference_t<T>> &&
                 !std::is_same_v<std::remove_cvref_t<T>, TokenStream> &&
                 !std::is_same_v<std::remove_cvref_t<T>, SharedTokens> &&
                 !std::is_same_v<std::remove_cvref_t<T>, QuoteArg>)
    QuoteArg(T&& value)
        : kind_(Kind::Write),
          size_(quote_detail::kIsTree<std::remove_cvref_t<T>> ? 1 : 0),
          value_(const_cast<std::remove_cvref_t<T>*>(&value)),
          write_(&write_single<Borrowed<T>>) {}

    template <class T>
        requires quote_detail::Single<T>
    QuoteArg(const std::optional<T>& value)
        : kind_(value ? (std::is_same_v<T, TokenStream> ? Kind::Stream : Kind::Write)
                      : Kind::Nothing),
          value_(value ? const_cast<T*>(&*value) : nullptr),
          write_(&write_single<const T>) {}
    template <class T>
        requires quote_detail::Single<T>
    QuoteArg(std::optional<T>&& value)
        : kind_(value ? (std::is_same_v<T, TokenStream> ? Kind::OwnedStream : Kind::Write)
                      : Kind::Nothing),
          value_(value ? &*value : nullptr),
          write_(&write_single<T>) {}

    // Sequences.
    template <class T, class A>
        requires quote_detail::Single<const T>
    QuoteArg(const std::vector<T, A>& v)
        : kind_(Kind::Write),
          value_(const_cast<T*>(v.data())),
          count_(v.size()),
          write_(&write_element<const T>) {}
    template <class T, class A>
        requires quote_detail::Single<T>
    QuoteArg(std::vector<T, A>&& v)
        : kind_(Kind::Write), value_(v.data()), count_(v.size()), write_(&write_element<T>) {}
    template <class T, std::size_t E>
        requires quote_detail::Single<const T>
    QuoteArg(std::span<T, E> s)
        : kind_(Kind::Write),
          value_(const_cast<std::remove_const_t<T>*>(s.data())),
          count_(s.size()),
          write_(&write_element<const T>) {}
    template <class F>
    QuoteArg(const EachIndex<F>& e)
        : kind_(Kind::Write),
          value_(const_cast<EachIndex<F>*>(&e)),
          count_(e.count),
          write_(&write_each_index<F>) {}
    template <class T, class F>
    QuoteArg(const EachOf<T, F>& e)
        : kind_(Kind::Write),
          value_(const_cast<EachOf<T, F>*>(&e)),
          count_(e.count),
          write_(&write_each_of<T, F>) {}

    bool is_sequence() const { return count_ != kSingle; }

  private:
    friend struct QuoteFiller;
    // An lvalue is only read; an rvalue may be moved from.
    template <class T>
    using Borrowed =
        std::conditional_t<std::is_lvalue_reference_v<T>, const std::remove_reference_t<T>,
                           std::remove_reference_t<T>>;
    // A PlainStream is a borrowed stream of plain trees only.
    enum class Kind : std::uint8_t { Stream, PlainStream, OwnedStream, Write, Nothing };
    // Writes the value (element `index` of a sequence); `move` at its last use.
    using WriteFn = void (*)(void* value, TokenStream& out, std::size_t index, bool move);

    template <class T>
    static void write_single(void* value, TokenStream& out, std::size_t, bool move) {
        quote_detail::write_one(out, *static_cast<T*>(value), move);
    }
    template <class T>
    static void write_element(void* value, TokenStream& out, std::size_t index, bool move) {
        quote_detail::write_one(out, static_cast<T*>(value)[index], move);
    }
    template <class F>
    static void write_each_index(void* value, TokenStream& out, std::size_t index, bool) {
        static_cast<EachIndex<F>*>(value)->fn(out, index);
    }
    template <class T, class F>
    static void write_each_of(void* value, TokenStream& out, std::size_t index, bool) {
        auto* e = static_cast<EachOf<T, F>*>(value);
        e->fn(out, e->first[index]);
    }

    Kind kind_;
    // Trees the value adds, when known without writing it (a single tree);
    // streams are measured where they are used, everything else counts 0.
    std::uint8_t size_ = 0;
    void* value_;
    std::size_t count_ = kSingle;
    WriteFn write_ = nullptr;
};

// --- Templates ---

namespace quote_detail {
struct Compiled;
}

// A template compiled from its text. The usual way to use one is through
// `quote` and `quote_into` below, which keep one per template text.
class Template {
  public:
    explicit Template(std::string_view text);
    ~Template();
    Template(Template&&) noexcept;
    Template& operator=(Template&&) noexcept;

    // Appends the filled template to `out`.
    void fill(TokenStream& out, std::span<const QuoteArg> args) const;
    // The same with every token the template writes at `span`.
    void fill_spanned(TokenStream& out, Span span, std::span<const QuoteArg> args) const;

    template <class... A>
    void into(TokenStream& out, A&&... args) const {
        if constexpr (sizeof...(A) == 0) {
            fill(out, {});
        } else {
            const QuoteArg list[] = {QuoteArg(std::forward<A>(args))...};
            fill(out, list);
        }
    }
    template <class... A>
    void spanned_into(TokenStream& out, Span span, A&&... args) const {
        if constexpr (sizeof...(A) == 0) {
            fill_spanned(out, span, {});
        } else {
            const QuoteArg list[] = {QuoteArg(std::forward<A>(args))...};
            fill_spanned(out, span, list);
        }
    }

    // The names of the holes in argument order (empty for `#0`-style holes).
    std::span<const std::string> hole_names() const;

  private:
    std::unique_ptr<const quote_detail::Compiled> compiled_;
};

// A template's text as a template argument.
template <std::size_t N>
struct TemplateText {
    char chars[N];
    consteval TemplateText(const char (&text)[N]) { std::copy_n(text, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

// The compiled template of a text, made at its first use.
template <TemplateText Text>
const Template& template_of() {
    static const Template compiled(Text.view());
    return compiled;
}

template <TemplateText Text, class... A>
void quote_into(TokenStream& out, A&&... args) {
    template_of<Text>().into(out, std::forward<A>(args)...);
}

template <TemplateText Text, class... A>
TokenStream quote(A&&... args) {
    TokenStream out;
    template_of<Text>().into(out, std::forward<A>(args)...);
    return out;
}

template <TemplateText Text, class... A>
void quote_spanned_into(TokenStream& out, Span span, A&&... args) {
    template_of<Text>().spanned_into(out, span, std::forward<A>(args)...);
}

template <TemplateText Text, class... A>
TokenStream quote_spanned(Span span, A&&... args) {
    TokenStream out;
    template_of<Text>().spanned_into(out, span, std::forward<A>(args)...);
    return out;
}

// --- Holes by name ---

// One named value to interpolate. A stream passed as a temporary (or moved)
// is owned and moved out at its last use; a stream passed as an lvalue is
// borrowed and copied where it is used, so the caller keeps it and nothing is
// copied ahead of time (it must not be the stream being filled, nor lie
// inside it). A single tree (the most common hole: a name, a path
// segment, a literal) is held as it is, with no stream of its own.
struct Hole {
    std::string_view name;
    mutable TokenStream value;
    mutable std::optional<TokenTree> single;
    const TokenStream* borrowed = nullptr;

    Hole(std::string_view n, TokenStream&& v) : name(n), value(std::move(v)) {}
    Hole(std::string_view n, const TokenStream& v) : name(n), borrowed(&v) {}
    Hole(std::string_view n, TokenTree v) : name(n), single(std::move(v)) {}
    Hole(std::string_view n, Ident v) : name(n), single(std::in_place, std::move(v)) {}
    Hole(std::string_view n, Literal v) : name(n), single(std::in_place, std::move(v)) {}
    Hole(std::string_view n, Punct v) : name(n), single(std::in_place, v) {}
    Hole(std::string_view n, Group v) : name(n), single(std::in_place, std::move(v)) {}
    template <ToTokens T>
    Hole(std::string_view n, const T& v) : name(n) {
        v.to_tokens(value);
    }

    std::size_t size() const {
        return single ? 1 : borrowed != nullptr ? borrowed->size() : value.size();
    }
};

// Fills the template by name. A hole the template names but `holes` lacks
// is a FatalError. A hole used twice is copied for its first use.
TokenStream quote(std::string_view tmpl, std::initializer_list<Hole> holes = {});
// The same, appending to `out`.
void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<Hole> holes = {});

}  // namespace tokens
