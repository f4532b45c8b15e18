#!/usr/bin/env bash
# Counts, with callgrind, the instructions of one warm round of
# bench/quote_bench.cpp's templates and of the same tokens built one by one,
# and prints both per output token and their ratio.
#
#   bench/quote_ratio.sh [path/to/quote_bench]
set -euo pipefail
bench="${1:-build-tests/bench/quote_bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The instructions of the last call of function $2 in a run of benchmark $1.
last_call() {
    valgrind --tool=callgrind --callgrind-out-file="$work/cg" --collect-atstart=no \
        "--toggle-collect=$2" "--dump-after=$2" \
        "$bench" --benchmark_filter="$1" --benchmark_min_time=0.01 >/dev/null 2>&1
    local last
    last="$(ls "$work"/cg.* | sort -t. -k2 -n | tail -1)"
    awk '/^summary:/ { print $2 }' "$last"
    rm -f "$work"/cg*
}

"$bench" --benchmark_filter=BM_Templates --benchmark_min_time=0.001 \
    --benchmark_out="$work/run.json" --benchmark_out_format=json >/dev/null 2>&1
tokens="$(awk -F'[:,]' '/"output_tokens"/ { print $2 + 0; exit }' "$work/run.json")"
templates="$(last_call BM_Templates '(anonymous namespace)::templates_once((anonymous namespace)::Values const&)')"
hand="$(last_call BM_HandBuilt '(anonymous namespace)::hand_built_once((anonymous namespace)::Values const&)')"
printf '%-12s %14s %14s %7s\n' tokens templates hand-built ratio
awk -v t="$tokens" -v a="$templates" -v b="$hand" 'BEGIN {
    printf "%-12d %14.1f %14.1f %7.3f\n", t, a / t, b / t, a / b }'
