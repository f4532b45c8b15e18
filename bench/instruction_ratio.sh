#!/usr/bin/env bash
# Counts, with callgrind, the instructions of one warm expansion and of its
# floor (the wire decode of the input plus the encode of the output) at each
# size of an expansion benchmark: bench/vsn_expand_bench.cpp (one
# `vsn_list!` of N entities) or bench/derive_expand_bench.cpp (a file of N
# items, each derived once). Unlike the benchmark's nanoseconds, these
# figures do not move with the machine's load.
#
#   bench/instruction_ratio.sh [path/to/vsn_expand_bench | path/to/derive_expand_bench]
set -euo pipefail
bench="${1:-build-tests/bench/vsn_expand_bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# callgrind names the functions to count in full.
case "$(basename "$bench")" in
    derive_expand_bench)
        label=items
        expand_fn='(anonymous namespace)::expand_file_once((anonymous namespace)::Input const&, unsigned long&)'
        floor_fn='(anonymous namespace)::wire_floor_once((anonymous namespace)::FloorCase const&)'
        ;;
    *)
        label=entities
        expand_fn=velk_expand
        floor_fn='(anonymous namespace)::wire_floor_once((anonymous namespace)::Input const&, tokens::TokenStream const&)'
        ;;
esac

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

printf '%-10s %14s %14s %12s %12s %7s\n' "$label" expansion floor "exp./token" "floor/token" ratio
for n in 100 1000 10000; do
    expansion="$(last_call "BM_Expand/$n\$" "$expand_fn")"
    floor="$(last_call "BM_WireFloor/$n\$" "$floor_fn")"
    "$bench" --benchmark_filter="BM_WireFloor/$n\$" --benchmark_min_time=0.001 \
        --benchmark_out="$work/run.json" --benchmark_out_format=json >/dev/null 2>&1
    tokens="$(awk -F'[:,]' '/"input_tokens"/ { print $2 + 0; exit }' "$work/run.json")"
    awk -v n="$n" -v e="$expansion" -v f="$floor" -v t="$tokens" 'BEGIN {
        printf "%-10s %14d %14d %12.0f %12.0f %7.2f\n", n, e, f, e / t, f / t, e / f }'
done
