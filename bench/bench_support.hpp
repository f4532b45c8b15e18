#pragma once

// What the benchmark programs share: a heap kept warm between iterations,
// and scene-list inputs made of repeated entities.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tokens/lexer.hpp"
#include "tokens/token.hpp"

namespace bench {

// glibc gives the pages of a freed large tree back to the kernel after every
// iteration (its trim and mmap thresholds), so the next iteration would pay a
// page fault per few dozen tokens and time the kernel rather than this code.
// A compiler process keeps its heap warm from one expansion to the next; so
// do the benchmarks, unless VELK_BENCH_COLD_HEAP=1 asks for the cold-heap
// figures. Call first thing in main.
inline void keep_heap_warm() {
    if (std::getenv("VELK_BENCH_COLD_HEAP") == nullptr) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
}

// The crate being "compiled": a manifest that lists both libraries, in a
// folder of this process (`name` tells the programs' folders apart).
inline void use_temp_manifest(const std::string& name) {
    static const std::filesystem::path dir = [&] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "Cargo.toml") << "[package]\nname = \"game\"\n\n[dependencies]\n"
                                           "velk_ecs = \"1\"\nvelk_scene = \"1\"\n";
        return d;
    }();
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
}

// The tokens of `entities` entities, entity(0) to entity(entities - 1), as the
// items of one scene list.
template <class Entity>
tokens::TokenStream lex_scene_list(int entities, Entity&& entity) {
    std::string source;
    for (int i = 0; i < entities; ++i) {
        source += entity(i);
        source += "\n--\n";
    }
    auto lexed = tokens::lex(source);
    if (!lexed) {
        std::fprintf(stderr, "bench input does not lex: %s\n", lexed.error().message.c_str());
        std::abort();
    }
    return std::move(*lexed);
}

// One entity; the kinds rotate so that every size holds the same mix: names
// and references, patched components with literals, expressions,
// identifiers, tuples and ranges, enum variants, constructors, calls,
// included scene functions and scene components with props, assets and
// related lists.
inline std::string mixed_entity(int i) {
    const std::string n = std::to_string(i);
    const std::string prev = std::to_string(i > 0 ? i - 1 : 0);
    switch (i % 4) {
        case 0:
            return "#E" + n + " Transform { x: 1.0, y: " + n +
                   ", scale: (1 1 1) } Health { max: 100, range: 0..=max_health } Mode::Pair(1, " +
                   n + ")";
        case 1:
            return "#E" + n + " Link(#E" + prev + ") Timer::from_seconds(2.5).repeating() on(#E" +
                   n + ", [#E" + prev + "], |e| e.go())";
        case 2:
            return "@scene_fn(" + n + ") @Label { @size: " + n +
                   ", text: \"label\", color: { rgb(1, 2, 3) } } ~Visibility::Hidden";
        default:
            return ":\"level.vsn\" Name { value: name } Children [ A -- B { b: #E" + prev +
                   " } ] MAX_SIZE";
    }
}

}  // namespace bench
