// Speed of a whole `vsn_list!` expansion through the C ABI door, against its
// floor: the wire format's decode of the input plus its encode of the output
// the expansion produced. Scene lists of 100, 1,000 and 10,000 entities of
// mixed entry kinds; every figure is nanoseconds per input token. The whole
// expansion should stay within three times its floor, and its cost per
// input token should stay flat as the input grows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "entry.h"
#include "ratio_reporter.hpp"
#include "tokens/lexer.hpp"
#include "tokens/token.hpp"
#include "tokens/wire.hpp"

namespace {

struct Input {
    tokens::wire::Buffers wire;
    std::size_t tokens = 0;
};

Input scene_list(int entities) {
    const tokens::TokenStream lexed = bench::lex_scene_list(entities, bench::mixed_entity);
    Input input;
    input.tokens = lexed.token_count();
    input.wire = tokens::wire::encode(lexed);
    return input;
}

VelkRequest request_for(const Input& input) {
    static const std::string file = "src/scenes.rs";
    static const std::string source_text = "vsn_list! { ... }";
    VelkRequest request{};
    request.records = input.wire.records.data();
    request.record_count = input.wire.records.size();
    request.text = input.wire.text.data();
    request.text_len = input.wire.text.size();
    request.span_count = 1;
    request.file = file.data();
    request.file_len = file.size();
    request.line = 12;
    request.column = 5;
    request.source_text = source_text.data();
    request.source_text_len = source_text.size();
    return request;
}

void BM_Expand(benchmark::State& state) {
    bench::use_temp_manifest("vsn_expand_bench");
    const Input input = scene_list(static_cast<int>(state.range(0)));
    const VelkRequest request = request_for(input);
    std::size_t output_records = 0;
    // One expansion before the timed ones, as a compiler has run others
    // before this one: the template and buffer caches are warm, so that a
    // single iteration (under callgrind) measures the steady state.
    velk_response_free(velk_expand(VELK_MACRO_VSN_LIST, &request).owner);
    for (auto _ : state) {
        VelkResponse response = velk_expand(VELK_MACRO_VSN_LIST, &request);
        if (response.status != VELK_STATUS_OK) {
            state.SkipWithError(std::string(response.message, response.message_len).c_str());
            velk_response_free(response.owner);
            break;
        }
        output_records = response.record_count;
        benchmark::DoNotOptimize(response.records);
        velk_response_free(response.owner);
    }
    bench::set_input_rate(state, input.tokens);
    state.counters["output_per_input"] =
        static_cast<double>(output_records) / static_cast<double>(input.wire.records.size());
}

// One floor: the input decoded, the output encoded, both freed again. Not
// inlined, so that callgrind can count it on its own
// (bench/instruction_ratio.sh).
[[gnu::noinline]] void wire_floor_once(const Input& input, const tokens::TokenStream& output) {
    tokens::TokenStream decoded = tokens::wire::decode(input.wire.records, input.wire.text);
    tokens::wire::Buffers encoded;
    tokens::wire::encode_into(output, encoded);
    benchmark::DoNotOptimize(decoded);
    benchmark::DoNotOptimize(encoded.records.data());
}

// What a floor works on: the input, and the output of one expansion of it
// decoded into a stream; nothing (and the benchmark skipped) when the
// expansion fails. One floor has run on it already, to warm the caches as
// the expansion's are.
struct FloorCase {
    Input input;
    tokens::TokenStream output;
};

std::optional<FloorCase> floor_case(benchmark::State& state) {
    bench::use_temp_manifest("vsn_expand_bench");
    std::optional<FloorCase> c(FloorCase{scene_list(static_cast<int>(state.range(0))), {}});
    const VelkRequest request = request_for(c->input);
    VelkResponse response = velk_expand(VELK_MACRO_VSN_LIST, &request);
    if (response.status == VELK_STATUS_OK) {
        c->output = tokens::wire::decode(
            {static_cast<const tokens::wire::Record*>(response.records), response.record_count},
            {response.text, response.text_len});
        wire_floor_once(c->input, c->output);
    } else {
        state.SkipWithError(std::string(response.message, response.message_len).c_str());
        c.reset();
    }
    velk_response_free(response.owner);
    return c;
}

// Decode of the input plus encode of the output the expansion produced.
void BM_WireFloor(benchmark::State& state) {
    const std::optional<FloorCase> c = floor_case(state);
    if (!c) {
        return;
    }
    for (auto _ : state) {
        wire_floor_once(c->input, c->output);
    }
    bench::set_input_rate(state, c->input.tokens);
}

// The expansion and its floor timed in turn within one loop, so that both
// meet the machine in the same state. On a shared machine whose speed moves
// from one second to the next, this ratio holds still where the figures of
// the two separate benchmarks above do not.
void BM_Paired(benchmark::State& state) {
    const std::optional<FloorCase> c = floor_case(state);
    if (!c) {
        return;
    }
    const Input& input = c->input;
    const VelkRequest request = request_for(input);
    velk_response_free(velk_expand(VELK_MACRO_VSN_LIST, &request).owner);  // warm
    using Clock = std::chrono::steady_clock;
    Clock::duration expand{};
    Clock::duration floor{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        VelkResponse response = velk_expand(VELK_MACRO_VSN_LIST, &request);
        benchmark::DoNotOptimize(response.records);
        velk_response_free(response.owner);
        const Clock::time_point expanded = Clock::now();
        wire_floor_once(input, c->output);
        floor += Clock::now() - expanded;
        expand += expanded - start;
    }
    bench::set_paired_counters(state, expand, floor, input.tokens);
}

BENCHMARK(BM_Expand)->Apply(bench::sizes)->ComputeStatistics("max", bench::largest);
BENCHMARK(BM_WireFloor)->Apply(bench::sizes)->ComputeStatistics("max", bench::largest);
BENCHMARK(BM_Paired)->Apply(bench::sizes);

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    return bench::run_ratio_benchmarks(argc, argv, "entities");
}
