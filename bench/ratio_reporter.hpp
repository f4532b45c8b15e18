#pragma once

// The report of the expansion benchmarks: after the usual table, the
// expansion and its wire floor in nanoseconds per input token at each size.
// A program defines BM_Expand and BM_WireFloor (counters "input_tokens/s")
// and BM_Paired (counters "expand_ns/token" and "floor_ns/token").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Input tokens per second; RatioReporter turns it into nanoseconds per
// input token.
inline void set_input_rate(benchmark::State& state, std::size_t input_tokens) {
    state.counters["input_tokens/s"] = benchmark::Counter(
        static_cast<double>(input_tokens), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_tokens"] = static_cast<double>(input_tokens);
}

// With --benchmark_repetitions, "max" is the largest of each counter over the
// repetitions: for the input-token rate, the fastest repetition, which is the
// figure least disturbed by whatever else the machine is doing.
inline double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Prints, after the usual table, each size's expansion and floor in
// nanoseconds per input token, their ratio, and how the expansion's cost per
// token grows against the smallest size. The figures are those of BM_Paired
// (the median repetition with --benchmark_repetitions); the separate
// benchmarks' figures (their fastest repetition) follow for comparison.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // `size_label` heads the column of sizes: what the benchmark argument counts.
    explicit RatioReporter(const char* size_label) : size_label_(size_label) {}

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

    void print(const char* title, const Table& table) const {
        if (table.empty()) {
            return;
        }
        std::printf("\n%s\n%-10s %22s %22s %8s %8s\n", title, size_label_, "expand ns/input token",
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

    const char* size_label_;
    Table paired_;
    Table separate_;
};

// The paired loop's two sums as nanoseconds per input token.
inline void set_paired_counters(benchmark::State& state, std::chrono::nanoseconds expand,
                                std::chrono::nanoseconds floor, std::size_t input_tokens) {
    const double per_token =
        1.0 / (static_cast<double>(state.iterations()) * static_cast<double>(input_tokens));
    state.counters["expand_ns/token"] = static_cast<double>(expand.count()) * per_token;
    state.counters["floor_ns/token"] = static_cast<double>(floor.count()) * per_token;
}

// The sizes every ratio benchmark runs, in microseconds.
inline void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

// The main function of a ratio benchmark whose sizes count `size_label`.
inline int run_ratio_benchmarks(int argc, char** argv, const char* size_label) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(size_label);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
