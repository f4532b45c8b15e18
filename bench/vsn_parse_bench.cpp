// Parsing speed of the scene notation: scene lists of 100 to 10,000
// entities. The cost per token should stay flat as the input grows (the
// parser reads ahead on cursor forks and never copies the rest of the input).

#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.hpp"
#include "tokens/lexer.hpp"
#include "vsn/parse.hpp"

namespace {

// One entity with the common entry forms: a name, patched components with
// named and positional fields, ranges, tuples, a constructor with a chain,
// an observer with entity references, an included scene, and a related list.
std::string entity(int i) {
    const std::string n = std::to_string(i);
    return "#E" + n + " Transform { x: 1.0, y: " + n + ", scale: (1 1 1) } Name(\"e" + n +
           "\") Health { max: 100, range: 0..=MAX } Timer::from_seconds(2.5).repeating() "
           "on(|event: On<Click>| { event.propagate(false) }, #E" +
           n + ", [#E" + n + "]) @scene_fn(" + n +
           ") ~Visibility::Hidden Children [ A -- B { b: #E" + n + " } ]";
}

tokens::TokenStream scene_list(int entities) {
    return bench::lex_scene_list(entities, entity);
}

void BM_ParseSceneList(benchmark::State& state) {
    const tokens::TokenStream input = scene_list(static_cast<int>(state.range(0)));
    const std::size_t token_count = input.token_count();
    for (auto _ : state) {
        auto root = vsn::parse_whole<vsn::VsnListRoot>(input);
        if (!root) {
            state.SkipWithError(root.error().message().c_str());
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    // items/s is tokens per second: flat across sizes when parsing is linear.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * token_count));
    state.counters["tokens"] = static_cast<double>(token_count);
    state.SetComplexityN(static_cast<std::int64_t>(token_count));
}

BENCHMARK(BM_ParseSceneList)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
