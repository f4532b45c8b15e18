// Speed of the token layer per token: lexing, and the wire format both ways,
// on Rust-like text of 1k, 10k and 100k tokens. The ns_per_token counter
// should stay flat as the size grows.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.hpp"
#include "tokens/display.hpp"
#include "tokens/lexer.hpp"
#include "tokens/quote.hpp"
#include "tokens/wire.hpp"

namespace {

// Identifiers, paths, generics, literals of several kinds, lifetimes, doc
// comments and nested groups, roughly in the mix real code has.
constexpr std::string_view kChunk = R"(
    /// Returns the doubled values.
    impl<'a, T: Clone + Send> Holder<'a, T> for Bar<T> where T: 'static {
        fn values(&self, count: u32, name: &'a str) -> Option<Vec<f64>> {
            let total = count as usize + 1_000usize;
            let scaled = vec![1, 2, 3].iter().map(|v| *v as f64 * 2.5e1).collect::<Vec<_>>();
            if total >= 0x10 && name != "text\n" { return None; }
            self.inner[0].call(r#"raw "text""#, b'x', 'c', -7i64);
            Some(scaled)
        }
    }
)";

// Grows the text module by module until the running count reaches `tokens`, so the result can
// overshoot by up to two chunks and their wrappers. The count is an estimate: the chunk's own
// tokens, lexed once, plus four per module for `mod`, the name and the two braces. The benchmarks
// below therefore count the lexed stream itself and report that figure. A request for zero tokens
// gives an empty string.
std::string rust_text(std::size_t tokens) {
    const std::size_t per_chunk = tokens::lex(kChunk)->token_count();
    std::string text;
    std::size_t count = 0;
    std::size_t module = 0;
    while (count < tokens) {
        // Every chunk sits in a module, and every fourth one a level deeper.
        text += "mod m" + std::to_string(module++) + " {";
        text += kChunk;
        // `module` has already been advanced above, so m3, m7, m11 and so on get the inner module
        // and a second chunk.
        if (module % 4 == 0) {
            text += "mod inner {";
            text += kChunk;
            text += "}";
            count += per_chunk + 4;
        }
        text += "}\n";
        count += per_chunk + 4;
    }
    return text;
}

// `tokens` is the work of a single iteration; the library multiplies it by the iteration count,
// divides by the elapsed time, and kInvert turns that rate over. The stored value is in seconds
// per token: 1000 tokens in 50 microseconds come to 5e-8, that is 50 nanoseconds.
void set_rate(benchmark::State& state, std::size_t tokens) {
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["ns_per_token"] = benchmark::Counter(
        static_cast<double>(tokens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Lex(benchmark::State& state) {
    const std::string text = rust_text(static_cast<std::size_t>(state.range(0)));
    // Lexed once outside the loop for the exact count, since rust_text only aims near the
    // requested size.
    const std::size_t tokens = tokens::lex(text)->token_count();
    for (auto _ : state) {
        auto lexed = tokens::lex(text);
        benchmark::DoNotOptimize(lexed);
    }
    set_rate(state, tokens);
}

void BM_Encode(benchmark::State& state) {
    const tokens::TokenStream stream =
        *tokens::lex(rust_text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // The buffers are created and destroyed in each iteration, so that cost is part of the
        // figure.
        tokens::wire::Buffers buffers = tokens::wire::encode(stream);
        benchmark::DoNotOptimize(buffers);
    }
    set_rate(state, stream.token_count());
}

void BM_Decode(benchmark::State& state) {
    const tokens::TokenStream stream =
        *tokens::lex(rust_text(static_cast<std::size_t>(state.range(0))));
    const tokens::wire::Buffers buffers = tokens::wire::encode(stream);
    for (auto _ : state) {
        tokens::TokenStream decoded = tokens::wire::decode(buffers.records, buffers.text);
        benchmark::DoNotOptimize(decoded);
    }
    set_rate(state, stream.token_count());
}

void BM_Display(benchmark::State& state) {
    const tokens::TokenStream stream =
        *tokens::lex(rust_text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string text = tokens::to_string(stream);
        benchmark::DoNotOptimize(text);
    }
    set_rate(state, stream.token_count());
}

// One fill of a typical generated-code template with four holes.
void BM_QuoteFill(benchmark::State& state) {
    const tokens::TokenStream path = *tokens::lex("::velk::ecs", true);
    const tokens::TokenStream body = *tokens::lex("self.value.clone()", true);
    std::size_t count = 0;
    for (auto _ : state) {
        // Three names fill six places: `#ecs` four times, `#ident` and `#body` once each. The list
        // of holes is built inside the loop, so its cost is timed along with the fill.
        tokens::TokenStream out = tokens::quote(
            R"(impl #ecs::component::Component for #ident {
                const STORAGE_TYPE: #ecs::component::StorageType = #ecs::component::StorageType::Table;
                fn clone_behavior() -> #ecs::component::ComponentCloneBehavior { #body }
            })",
            {{"ecs", path}, {"ident", tokens::Ident("Foo", tokens::Span())}, {"body", body}});
        count = out.token_count();
        benchmark::DoNotOptimize(out);
    }
    // The divisor is the size of the finished stream, with its holes filled, not that of the
    // template.
    set_rate(state, count);
}

BENCHMARK(BM_Lex)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Encode)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Decode)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Display)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_QuoteFill);

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    // Initialize takes the flags it knows out of argv; anything left after the program name is
    // unknown and ends the program before a benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
