#!/usr/bin/env bash
# Runs every test: installs missing packages, checks the formatting of the
# C++ and Rust code (.ci/check-format.sh), builds the C++ core with its
# tests and benchmarks, runs the end-to-end tests through cargo (real rustc
# runs), the manifest cache's thread test under ThreadSanitizer, replays the
# fuzz corpora when clang-19 is there, and ends with ctest over the plain
# and the AddressSanitizer + UndefinedBehaviorSanitizer builds, so that the
# last lines are ctest's summary.
#
# Build folders: build-tests, build-asan, build-tsan, build-fuzz (C++),
# target/ and e2e/target/ (cargo), build-cargo-home/ (cargo's registry
# configuration for trybuild).
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$PWD"
JOBS="$(nproc)"
if [[ -x "$HOME/.cargo/bin/cargo" ]]; then
    export PATH="$HOME/.cargo/bin:$PATH" # rustup's toolchain before any other
fi

step() { printf '\n=== %s\n' "$*"; }

bash .ci/packages.sh
# Ninja for new build folders (CMake reads this only when it makes one).
if [[ -z "${CMAKE_GENERATOR:-}" ]] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi

# VELK_CHECK_FORMAT=0 skips the formatting check.
if [[ "${VELK_CHECK_FORMAT:-1}" != 0 ]]; then
    step "Formatting: clang-format-19 and cargo fmt"
    bash .ci/check-format.sh
fi

step "C++: build (tests and benchmarks)"
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_BUILD_BENCH=ON >/dev/null
cmake --build build-tests -j "$JOBS"

step "C++: build with AddressSanitizer and UndefinedBehaviorSanitizer"
# One unity batch per library here: a file-local name that two files of a
# library share fails this build, whichever batches the other builds make.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=address,undefined \
    -DVELK_UNITY_BATCHES=1 >/dev/null
cmake --build build-asan -j "$JOBS"

step "C++: manifest cache under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=thread >/dev/null
cmake --build build-tsan --target velk_macro_utils_tests -j "$JOBS"
# ASLR with high entropy breaks TSan's memory layout on newer kernels.
setarch "$(uname -m)" -R env TSAN_OPTIONS="halt_on_error=1" \
    build-tsan/velk_macro_utils/velk_macro_utils_tests --gtest_brief=1

if command -v clang++-19 >/dev/null; then
    step "Fuzz targets: replay the committed corpora"
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-19 -DVELK_BUILD_FUZZ=ON \
        -DVELK_BUILD_TESTS=OFF -DVELK_SANITIZE=address,undefined >/dev/null
    cmake --build build-fuzz -j "$JOBS"
    for corpus in fuzz/corpus/*/; do
        target="build-fuzz/fuzz/$(basename "$corpus")"
        if [[ -x "$target" ]] && [[ -n "$(ls -A "$corpus")" ]]; then
            "$target" -runs=0 "$corpus"
        fi
    done
else
    step "Fuzz targets: skipped (no clang++-19)"
fi

step "Rust: the example"
cargo run --quiet -p velk_example

step "Rust: end-to-end tests (trybuild from Debian's crate directory)"
# trybuild's nested cargo reads only CARGO_HOME's configuration, not --config.
export CARGO_HOME="$ROOT/build-cargo-home"
mkdir -p "$CARGO_HOME"
cat >"$CARGO_HOME/config.toml" <<TOML
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "/usr/share/cargo/registry"

[net]
offline = true
TOML
cargo test --manifest-path e2e/Cargo.toml

step "C++: unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-asan -j "$JOBS" --output-on-failure

step "C++: unit tests"
ctest --test-dir build-tests -j "$JOBS" --output-on-failure
