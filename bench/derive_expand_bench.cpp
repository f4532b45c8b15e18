// Speed of `#[derive(SceneComponent)]` through the C ABI door, against its
// floor: the wire format's decode of each item plus its encode of the output
// the derive produced. A file of 100, 1,000 and 10,000 items of mixed kinds
// (structs with component keys and required components, tuple structs with
// scene assets, enums with mapped entities, generic types, relationship
// pairs, a long list of required components), each derived by its own call
// as rustc calls the derive once per item; every figure is nanoseconds per
// input token. The cost per input token should stay flat as the file grows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// One item; the kinds rotate so that every size holds the same mix.
std::string item(int i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
        case 0:
            return "#[derive(SceneComponent, Clone)] #[component(storage = \"SparseSet\", on_add, "
                   "on_insert = log_insert)] #[require(Transform, Health = Health(100))] "
                   "pub struct Player" +
                   n + " { #[entities] target: Entity, speed: f32, name: String }";
        case 1:
            return "#[scene(\"scenes/level" + n + ".vsn\")] struct Level" + n + "(pub u32, f32);";
        case 2:
            return "#[component(immutable, on_remove = make_hook(" + n +
                   "))] #[scene(menus::main(MenuProps))] enum Mode" + n +
                   " { On, Off, Pair(u8, #[entities] Entity), Named { #[entities] a: Entity, b: "
                   "u8 } }";
        case 3:
            return "#[scene(HolderProps<T>)] struct Holder" + n +
                   "<T: Clone + 'static, const N: usize> where T: Send + Sync { items: [T; N] }";
        case 4:
            return "#[relationship(relationship_target = Crew" + n + ")] struct CrewOf" + n +
                   " { #[relationship] ship: Entity, since: u32 }";
        default: {
            std::string entries;
            for (int k = 0; k < 24; ++k) {
                const std::string c = "C" + std::to_string(k);
                switch (k % 4) {
                    case 0:
                        entries += c;
                        break;
                    case 1:
                        entries += c + " = make(" + std::to_string(k) + ")";
                        break;
                    case 2:
                        entries += c + "(" + std::to_string(k) + ")";
                        break;
                    default:
                        entries += "m::" + c + "::new()";
                        break;
                }
                entries += ", ";
            }
            return "#[relationship_target(relationship = CrewOf" + std::to_string(i - 1) +
                   ", linked_spawn)] #[require(" + entries + ")] struct Crew" +
                   std::to_string(i - 1) + "(Vec<Entity>);";
        }
    }
}

struct Item {
    tokens::wire::Buffers wire;
};

struct Input {
    std::vector<Item> items;
    std::size_t tokens = 0;
};

Input item_file(int count) {
    Input input;
    input.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto lexed = tokens::lex(item(i));
        if (!lexed) {
            std::fprintf(stderr, "bench item does not lex: %s\n", lexed.error().message.c_str());
            std::abort();
        }
        input.tokens += lexed->token_count();
        input.items.push_back({tokens::wire::encode(*lexed)});
    }
    return input;
}

VelkRequest request_for(const Item& item) {
    static const std::string file = "src/components.rs";
    VelkRequest request{};
    request.records = item.wire.records.data();
    request.record_count = item.wire.records.size();
    request.text = item.wire.text.data();
    request.text_len = item.wire.text.size();
    request.span_count = 1;
    request.file = file.data();
    request.file_len = file.size();
    request.line = 12;
    request.column = 10;
    return request;
}

// Every item of the file derived once; the output records counted. Not
// inlined, so that callgrind can count it on its own
// (bench/instruction_ratio.sh). An error message when a derive fails.
[[gnu::noinline]] std::optional<std::string> expand_file_once(const Input& input,
                                                              std::size_t& output_records) {
    output_records = 0;
    for (const Item& item : input.items) {
        const VelkRequest request = request_for(item);
        VelkResponse response = velk_expand(VELK_MACRO_DERIVE_SCENE_COMPONENT, &request);
        if (response.status != VELK_STATUS_OK) {
            std::string message(response.message, response.message_len);
            velk_response_free(response.owner);
            return message;
        }
        output_records += response.record_count;
        benchmark::DoNotOptimize(response.records);
        velk_response_free(response.owner);
    }
    return std::nullopt;
}

void BM_Expand(benchmark::State& state) {
    bench::use_temp_manifest("derive_expand_bench");
    const Input input = item_file(static_cast<int>(state.range(0)));
    std::size_t output_records = 0;
    // One pass before the timed ones, as a compiler has run others before
    // this one: the template and buffer caches are warm, so that a single
    // iteration (under callgrind) measures the steady state.
    if (auto error = expand_file_once(input, output_records)) {
        state.SkipWithError(error->c_str());
        return;
    }
    for (auto _ : state) {
        expand_file_once(input, output_records);
    }
    bench::set_input_rate(state, input.tokens);
    std::size_t input_records = 0;
    for (const Item& item : input.items) {
        input_records += item.wire.records.size();
    }
    state.counters["output_per_input"] =
        static_cast<double>(output_records) / static_cast<double>(input_records);
}

// What a floor works on: the file, and the output of each item's derive
// decoded into a stream; nothing (and the benchmark skipped) when a derive
// fails. One floor has run on it already, to warm the caches as the
// expansion's are.
struct FloorCase {
    Input input;
    std::vector<tokens::TokenStream> outputs;
};

// Every item decoded, every output encoded, all freed again.
[[gnu::noinline]] void wire_floor_once(const FloorCase& c) {
    for (std::size_t i = 0; i < c.input.items.size(); ++i) {
        const Item& item = c.input.items[i];
        tokens::TokenStream decoded = tokens::wire::decode(item.wire.records, item.wire.text);
        tokens::wire::Buffers encoded;
        tokens::wire::encode_into(c.outputs[i], encoded);
        benchmark::DoNotOptimize(decoded);
        benchmark::DoNotOptimize(encoded.records.data());
    }
}

std::optional<FloorCase> floor_case(benchmark::State& state) {
    bench::use_temp_manifest("derive_expand_bench");
    std::optional<FloorCase> c(FloorCase{item_file(static_cast<int>(state.range(0))), {}});
    c->outputs.reserve(c->input.items.size());
    for (const Item& item : c->input.items) {
        const VelkRequest request = request_for(item);
        VelkResponse response = velk_expand(VELK_MACRO_DERIVE_SCENE_COMPONENT, &request);
        if (response.status != VELK_STATUS_OK) {
            state.SkipWithError(std::string(response.message, response.message_len).c_str());
            velk_response_free(response.owner);
            return std::nullopt;
        }
        c->outputs.push_back(tokens::wire::decode(
            {static_cast<const tokens::wire::Record*>(response.records), response.record_count},
            {response.text, response.text_len}));
        velk_response_free(response.owner);
    }
    wire_floor_once(*c);
    return c;
}

// Decode of the input plus encode of the output the derive produced.
void BM_WireFloor(benchmark::State& state) {
    const std::optional<FloorCase> c = floor_case(state);
    if (!c) {
        return;
    }
    for (auto _ : state) {
        wire_floor_once(*c);
    }
    bench::set_input_rate(state, c->input.tokens);
}

// The derives and their floor timed in turn within one loop, so that both
// meet the machine in the same state.
void BM_Paired(benchmark::State& state) {
    const std::optional<FloorCase> c = floor_case(state);
    if (!c) {
        return;
    }
    std::size_t output_records = 0;
    expand_file_once(c->input, output_records);  // warm
    using Clock = std::chrono::steady_clock;
    Clock::duration expand{};
    Clock::duration floor{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        expand_file_once(c->input, output_records);
        const Clock::time_point expanded = Clock::now();
        wire_floor_once(*c);
        floor += Clock::now() - expanded;
        expand += expanded - start;
    }
    bench::set_paired_counters(state, expand, floor, c->input.tokens);
}

BENCHMARK(BM_Expand)->Apply(bench::sizes)->ComputeStatistics("max", bench::largest);
BENCHMARK(BM_WireFloor)->Apply(bench::sizes)->ComputeStatistics("max", bench::largest);
BENCHMARK(BM_Paired)->Apply(bench::sizes);

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    return bench::run_ratio_benchmarks(argc, argv, "items");
}
