// Speed of a whole `vsn_list!` expansion through the C ABI door, against its
// floor: the wire format's decode of the input plus its encode of the output
// the expansion produced. Scene lists of 100, 1,000 and 10,000 entities of
// mixed entry kinds; every figure is nanoseconds per input token. The whole
// expansion should stay within three times its floor, and its cost per
// input token should stay flat as the input grows.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "entry.h"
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

// The crate being "compiled": a manifest that lists both libraries.
void use_temp_manifest() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("vsn_expand_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "Cargo.toml") << "[package]\nname = \"game\"\n\n[dependencies]\n"
                                           "velk_ecs = \"1\"\nvelk_scene = \"1\"\n";
        return d;
    }();
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
}

// Input tokens per second; the summary below turns it into nanoseconds per
// input token.
void set_input_rate(benchmark::State& state, std::size_t input_tokens) {
    state.counters["input_tokens/s"] = benchmark::Counter(
        static_cast<double>(input_tokens), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_tokens"] = static_cast<double>(input_tokens);
}

void BM_Expand(benchmark::State& state) {
    use_temp_manifest();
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
    set_input_rate(state, input.tokens);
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
    use_temp_manifest();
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
    set_input_rate(state, c->input.tokens);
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
    const double per_token =
        1.0 / (static_cast<double>(state.iterations()) * static_cast<double>(input.tokens));
    state.counters["expand_ns/token"] =
        std::chrono::duration<double, std::nano>(expand).count() * per_token;
    state.counters["floor_ns/token"] =
        std::chrono::duration<double, std::nano>(floor).count() * per_token;
}

// With --benchmark_repetitions, "max" is the largest of each counter over the
// repetitions: for the input-token rate, the fastest repetition, which is the
// figure least disturbed by whatever else the machine is doing.
double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// The sizes, 100, 1,000 and 10,000 entities, in microseconds.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Expand)->Apply(sizes)->ComputeStatistics("max", largest);
BENCHMARK(BM_WireFloor)->Apply(sizes)->ComputeStatistics("max", largest);
BENCHMARK(BM_Paired)->Apply(sizes);

// Prints, after the usual table, each size's expansion and floor in
// nanoseconds per input token, their ratio, and how the expansion's cost per
// token grows against the smallest size. The figures are those of BM_Paired
// (the median repetition with --benchmark_repetitions); the separate
// benchmarks' figures (their fastest repetition) follow for comparison.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run.error_occurred) {
                continue;
            }
            const std::string& function = run.run_name.function_name;
            const std::string& size = run.run_name.args;
            if (function == "BM_Paired") {
                if (aggregate && run.aggregate_name != "median") {
                    continue;
                }
                auto expand = run.counters.find("expand_ns/token");
                auto floor = run.counters.find("floor_ns/token");
                if (expand != run.counters.end() && floor != run.counters.end()) {
                    paired_[size] = {expand->second.value, floor->second.value};
                }
                continue;
            }
            if (aggregate && run.aggregate_name != "max") {
                continue;
            }
            auto rate = run.counters.find("input_tokens/s");
            if (rate == run.counters.end() || rate->second.value <= 0) {
                continue;
            }
            double& figure =
                function == "BM_Expand" ? separate_[size].expand : separate_[size].floor;
            figure = 1e9 / rate->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        print("timed in turn in one loop (BM_Paired)", paired_);
        print("timed apart (BM_Expand, BM_WireFloor)", separate_);
    }

  private:
    struct Figures {
        double expand = 0;
        double floor = 0;
    };
    // Sizes in numeric order.
    struct BySize {
        bool operator()(const std::string& a, const std::string& b) const {
            return std::stod(a) < std::stod(b);
        }
    };
    using Table = std::map<std::string, Figures, BySize>;

    static void print(const char* title, const Table& table) {
        if (table.empty()) {
            return;
        }
        std::printf("\n%s\n%-10s %22s %22s %8s %8s\n", title, "entities", "expand ns/input token",
                    "floor ns/input token", "ratio", "growth");
        double smallest = 0;
        for (const auto& [size, f] : table) {
            if (f.expand <= 0 || f.floor <= 0) {
                continue;
            }
            if (smallest == 0) {
                smallest = f.expand;
            }
            std::printf("%-10s %22.1f %22.1f %8.2f %8.2f\n", size.c_str(), f.expand, f.floor,
                        f.expand / f.floor, f.expand / smallest);
        }
    }

    Table paired_;
    Table separate_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::keep_heap_warm();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
