// Cost of the quasi-quoter against building the same tokens one by one: the
// scene generator's own templates, each filled with the kind of arguments
// the generator gives it, and beside each the same output pushed token by
// token. Every figure is per output token; `bench/quote_ratio.sh` counts
// both paths with callgrind. Before measuring, each pair is checked to give
// the same wire records (spacing and spans included), and each template to
// appear, white space aside, in the generator's sources.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "syntax/cursor.hpp"
#include "syntax/path.hpp"
#include "tokens/lexer.hpp"
#include "tokens/quote.hpp"
#include "tokens/token.hpp"
#include "tokens/wire.hpp"
#include "vsn/codegen.hpp"

namespace {

using tokens::Delimiter;
using tokens::Group;
using tokens::Ident;
using tokens::Literal;
using tokens::Punct;
using tokens::Spacing;
using tokens::Span;
using tokens::TokenStream;

// What the generator's templates are filled with.
struct Values {
    TokenStream scene;  // the crate paths, as the context keeps them
    TokenStream ecs;
    TokenStream location;  // ("file", LINE usize, COLUMN usize)
    syntax::Path type;     // a component's path
    Ident value = Ident("__value", Span::call_site());
    // The field name and the number carry lexed spans while `__value` has a call-site one, so the
    // arguments are not all alike in their spans.
    Ident field = Ident("width", Span::lexed(1, 1));
    Literal number = Literal("1.5", Span::lexed(1, 9));
    std::vector<TokenStream> tuple;

    Values() {
        scene = tokens::lex("velk_scene", true).value();
        ecs = tokens::lex("velk_ecs", true).value();
        location = tokens::lex(R"(("src/scenes.rs", 12usize, 5usize))", true).value();
        TokenStream path_tokens = tokens::lex("ui::Transform").value();
        // The path's tokens sit in a named local, so they still exist while `parse` reads them
        // through the cursor.
        syntax::Cursor cursor = syntax::Cursor::over_input(path_tokens);
        type = syntax::Path::parse(cursor).value();
        for (const char* v : {"1", "2", "3"}) {
            // Each number becomes a stream of its own, with no commas, because the separators of
            // `(1, 2, 3)` are for the tuple case to add. The single streams also serve other cases
            // as a value or a closure body.
            tuple.push_back(tokens::lex(v).value());
        }
    }
};

// Hand-built pieces, the way the generator wrote them before templates.
void punct(TokenStream& out, char c, Spacing spacing = Spacing::Alone) {
    out.push(Punct{c, spacing, Span::call_site()});
}
void ident(TokenStream& out, std::string_view text) {
    out.push(Ident(tokens::Text(text), Span::call_site()));
}
// Takes the inner stream as an rvalue, so a caller must move its stream in or pass an explicit
// copy, as the cases do with `TokenStream(v.tuple[0])`.
void group(TokenStream& out, Delimiter delimiter, TokenStream&& inner) {
    out.push(Group(delimiter, std::move(inner)));
}
// Appends the crate's own tokens, then `::` and a name for each segment: `velk_ecs` with the three
// segments of the entity reference gives `velk_ecs::template::EntityTemplate::from_reference`. The
// crate tokens are copied, since every round reads the same `Values`.
void crate_path(TokenStream& out, const TokenStream& crate,
                std::initializer_list<std::string_view> segments) {
    for (const tokens::TokenTree& tree : crate) {
        out.push(tree);
    }
    for (std::string_view segment : segments) {
        out.push_colon2();
        ident(out, segment);
    }
}
// Rebuilds the location group leaf by leaf. The delimiter and the group's three spans are handed
// on explicitly, because the shorter constructor used in `group` is given no spans to keep. The
// stream must start with a group, as its first tree is read without a check.
void copy_location(TokenStream& out, const TokenStream& location) {
    const Group& g = location[0].group();
    TokenStream inner;
    inner.reserve(g.stream.size());
    for (const tokens::TokenTree& leaf : g.stream) {
        inner.push(leaf);
    }
    out.push(Group(g.delimiter, std::move(inner), g.open, g.close, g.whole));
}

// One template and its hand-built twin. Both functions append to the stream they get and must not
// clear it, since the timed loops run all cases into the same one.
struct Case {
    const char* name;
    std::string_view text;  // the template, to find in the generator's sources
    void (*templated)(const Values&, TokenStream&);
    void (*hand_built)(const Values&, TokenStream&);
};

// ARGS is a parenthesised list that starts with `out`; it lands right behind the function name and
// becomes the call's arguments. TEXT is used twice, as the compiled template and as the text to
// search for, so the two cannot drift apart. HAND is a macro argument too: braces do not shield
// commas from the preprocessor, so a comma in its body must stand inside parentheses.
#define TEMPLATE_CASE(NAME, TEXT, ARGS, HAND)                                                      \
    Case {                                                                                         \
        NAME, TEXT, [](const Values& v, TokenStream& out) { tokens::quote_into<TEXT> ARGS; }, HAND \
    }

// The list is built on the first call, which `check_cases` makes before any timing. Later calls
// return the same vector, and its order is the order of the statements in each round's stream.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        TEMPLATE_CASE("insert", "_scene.insert_template(#value);", (out, TokenStream(v.tuple[0])),
                      [](const Values& v, TokenStream& out) {
                          ident(out, "_scene");
                          punct(out, '.');
                          ident(out, "insert_template");
                          group(out, Delimiter::Parenthesis, TokenStream(v.tuple[0]));
                          punct(out, ';');
                      }),
        TEMPLATE_CASE("fetch", "let __value = _scene.get_or_insert_from_template::< #t>(_context);",
                      (out, v.type),
                      [](const Values& v, TokenStream& out) {
                          ident(out, "let");
                          ident(out, "__value");
                          punct(out, '=');
                          ident(out, "_scene");
                          punct(out, '.');
                          ident(out, "get_or_insert_from_template");
                          // Both colons are Joint because the second one touches the `<` that
                          // follows. The `<` has a space after it in the template and is therefore
                          // pushed as Alone.
                          punct(out, ':', Spacing::Joint);
                          punct(out, ':', Spacing::Joint);
                          punct(out, '<');
                          v.type.to_tokens(out);
                          punct(out, '>');
                          TokenStream context;
                          ident(context, "_context");
                          group(out, Delimiter::Parenthesis, std::move(context));
                          punct(out, ';');
                      }),
        TEMPLATE_CASE("assignment", "#members = #value;",
                      (out, vsn::MemberPath::root(v.value).field(v.field), v.number),
                      [](const Values& v, TokenStream& out) {
                          // The template gets this left side as one `MemberPath` argument, while
                          // here its parts are pushed singly; both must come out as `__value.width
                          // = 1.5;`.
                          out.push(v.value);
                          punct(out, '.');
                          out.push(v.field);
                          punct(out, '=');
                          out.push(v.number);
                          punct(out, ';');
                      }),
        TEMPLATE_CASE("field", "#name: #value,", (out, v.field, v.number),
                      [](const Values& v, TokenStream& out) {
                          out.push(v.field);
                          punct(out, ':');
                          out.push(v.number);
                          punct(out, ',');
                      }),
        TEMPLATE_CASE("hoisted", "let #ident = #value;", (out, v.value, TokenStream(v.tuple[1])),
                      [](const Values& v, TokenStream& out) {
                          ident(out, "let");
                          out.push(v.value);
                          punct(out, '=');
                          // `append` splices the value's tokens in at this level, with no group
                          // around them, giving `let __value = 2;`.
                          out.append(TokenStream(v.tuple[1]));
                          punct(out, ';');
                      }),
        TEMPLATE_CASE("scene function", "#scene::SceneFunction(move |_context, _scene| { #stmts })",
                      (out, v.scene, TokenStream(v.tuple[2])),
                      [](const Values& v, TokenStream& out) {
                          TokenStream closure;
                          // Seven trees go in: `move`, two bars, two names, one comma and the
                          // brace group, which counts once whatever it holds.
                          closure.reserve(7);
                          ident(closure, "move");
                          punct(closure, '|');
                          ident(closure, "_context");
                          punct(closure, ',');
                          ident(closure, "_scene");
                          punct(closure, '|');
                          group(closure, Delimiter::Brace, TokenStream(v.tuple[2]));
                          crate_path(out, v.scene, {"SceneFunction"});
                          group(out, Delimiter::Parenthesis, std::move(closure));
                      }),
        TEMPLATE_CASE("entity reference",
                      "#ecs::template::EntityTemplate::from_reference(#location, #index, _call_id)",
                      (out, v.ecs, v.location, Literal("3usize", Span::call_site())),
                      [](const Values& v, TokenStream& out) {
                          crate_path(out, v.ecs, {"template", "EntityTemplate", "from_reference"});
                          TokenStream args;
                          // Five trees: the location group, a comma, the index, a comma and
                          // `_call_id`.
                          args.reserve(5);
                          copy_location(args, v.location);
                          punct(args, ',');
                          args.push(Literal("3usize", Span::call_site()));
                          punct(args, ',');
                          ident(args, "_call_id");
                          group(out, Delimiter::Parenthesis, std::move(args));
                      }),
        TEMPLATE_CASE("tuple", "(#(#values),*)", (out, v.tuple),
                      [](const Values& v, TokenStream& out) {
                          TokenStream inner;
                          for (std::size_t i = 0; i < v.tuple.size(); ++i) {
                              // The comma goes before every element but the first, as `),*`
                              // separates without a trailing comma: three values give `(1,2,3)`.
                              if (i > 0) {
                                  punct(inner, ',');
                              }
                              inner.append(v.tuple[i]);
                          }
                          group(out, Delimiter::Parenthesis, std::move(inner));
                      }),
    };
    return all;
}

// The generator's sources with white space collapsed, to find templates in.
std::string collapse(std::string_view text) {
    // A gap is only remembered here and written before the next visible character, so leading and
    // trailing white space vanishes: "  a \n b " becomes "a b".
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            space = true;
            continue;
        }
        if (space && !out.empty()) {
            out += ' ';
        }
        space = false;
        out += c;
    }
    return out;
}

// Goes through all cases even after a failure, so one run reports every mismatch.
bool check_cases() {
    std::string sources;
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(VELK_SOURCE_DIR) / "velk_scene_macros/src/vsn/codegen")) {
        std::ifstream in(file.path());
        std::stringstream s;
        s << in.rdbuf();
        sources += collapse(s.str());
    }
    const Values v;
    bool ok = true;
    for (const Case& c : cases()) {
        // Only the amount of white space may differ, not its presence: a source with `( #x` does
        // not match a template with `(#x`. A template split over several string literals in the
        // sources is not found either.
        if (sources.find(collapse(c.text)) == std::string::npos) {
            std::fprintf(stderr, "template `%s` is not in the generator's sources\n", c.name);
            ok = false;
        }
        TokenStream a;
        TokenStream b;
        c.templated(v, a);
        c.hand_built(v, b);
        const tokens::wire::Buffers wa = tokens::wire::encode(a);
        const tokens::wire::Buffers wb = tokens::wire::encode(b);
        // The record counts are compared before `memcmp`, which takes its length from the first
        // buffer and would otherwise read past a shorter second one.
        if (wa.text != wb.text || wa.records.size() != wb.records.size() ||
            std::memcmp(wa.records.data(), wb.records.data(),
                        wa.records.size() * sizeof(tokens::wire::Record)) != 0) {
            std::fprintf(stderr, "template `%s` and its hand-built tokens differ\n", c.name);
            ok = false;
        }
    }
    return ok;
}

constexpr int kRounds = 1000;

// Each case once per round, into one stream per round, as the generator
// fills a block statement by statement. Not inlined, so that callgrind can
// count them on their own (bench/quote_ratio.sh).
[[gnu::noinline]] std::size_t templates_once(const Values& v) {
    // Building, counting and freeing the stream all fall inside the measured time.
    // `hand_built_once` has the same loop, so this shared work weighs on both; a change to one
    // loop belongs in the other too.
    std::size_t tokens = 0;
    for (int r = 0; r < kRounds; ++r) {
        TokenStream out;
        for (const Case& c : cases()) {
            c.templated(v, out);
        }
        tokens += out.token_count();
        benchmark::DoNotOptimize(out);
    }
    return tokens;
}

[[gnu::noinline]] std::size_t hand_built_once(const Values& v) {
    std::size_t tokens = 0;
    for (int r = 0; r < kRounds; ++r) {
        TokenStream out;
        for (const Case& c : cases()) {
            c.hand_built(v, out);
        }
        tokens += out.token_count();
        benchmark::DoNotOptimize(out);
    }
    return tokens;
}

void run(benchmark::State& state, std::size_t (*once)(const Values&)) {
    const Values v;
    once(v);  // templates compiled, buffers cached
    std::size_t tokens = 0;
    for (auto _ : state) {
        // Assigned, not summed: each call returns the same count, and the counter's flag below
        // already multiplies it by the number of iterations.
        tokens = once(v);
    }
    state.counters["output_tokens"] = static_cast<double>(tokens);
    // The rate is tokens per second, and inverting it gives seconds per token: 80,000 tokens in a
    // 2 ms iteration come out as 25e-9, shown as 25n.
    state.counters["ns/token"] = benchmark::Counter(
        static_cast<double>(tokens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Templates(benchmark::State& state) {
    run(state, templates_once);
}
void BM_HandBuilt(benchmark::State& state) {
    run(state, hand_built_once);
}
BENCHMARK(BM_Templates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandBuilt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    // Runs before the library starts, so a template that has drifted from the sources or its twin
    // yields exit code 1 and no figures.
    if (!check_cases()) {
        return 1;
    }
    // `Initialize` takes the flags it knows out of `argv`, so the check for unrecognised arguments
    // has to come after it.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
