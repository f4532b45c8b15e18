#!/usr/bin/env bash
# The cost of the macros in a whole build: a user crate with many vsn! /
# vsn_list! calls and #[derive(SceneComponent)] types, compiled with the
# macros and compiled from its own expansion, by the same rustc, in one run.
#
#   bench/whole_build.sh [RUNS]        (RUNS alternating pairs, 5 by default)
#
# Settings (environment):
#   CALLS=2000 DERIVES=200   size of the generated crate (bench/user_crate.py)
#   PROFILE=dev|release      profile of the macro and fixtures (dev: what a
#                            plain `cargo build` uses) and of the user crate
#   MODE=build|check         build: full compile of the user crate; check:
#                            metadata only, as `cargo check` does
#   CPUS=LIST                CPUs for taskset (default: at most 8 of them)
#   PASSES=3                 runs of each build with -Ztime-passes, after
#                            the timed ones, for the time of each pass
#   WORK=DIR                 where the crate and its builds go
#                            (default: target/bench-whole)
#
# How the two builds are made:
# 1. bench/user_crate.py writes the crate; cargo builds it once with its
#    dependencies, which leaves the macro and fixtures built and shows that
#    the crate compiles.
# 2. rustc with -Zunpretty=expanded (RUSTC_BOOTSTRAP=1) prints the crate with
#    every macro call and derive replaced by its expansion. The crate uses no
#    other macros, so that text differs from the source only by what the
#    scene macros wrote. bench/user_crate.py standalone then changes it so it
#    compiles on its own, with the same stable rustc:
#    - drops `#![feature(prelude_import)]`, `extern crate std;` and
#      `#[prelude_import] use std::prelude::rust_2021::*;`: rustc prints the
#      prelude it injected that way, which needs an unstable feature; when
#      compiling the result it injects the same prelude again;
#    - drops `use velk_scene_macros::...;`: the expansion is compiled without
#      the macro crate, so rustc does not load it;
#    - drops the derive's helper attributes (`#[scene]`, `#[require]`,
#      `#[component]`, `#[relationship]`, `#[relationship_target]`,
#      `#[entities]`) that stay on the items and fields, where nothing
#      declares them once the derive is gone;
#    - turns `builtin # offset_of(T, f)`, which is how rustc prints the
#      `offset_of!` the derive writes and which only rustc's own macros may
#      use, back into `::core::mem::offset_of!(T, f)`.
# 3. Both are compiled by rustc directly, with the flags cargo's profile
#    gives and the prebuilt dependencies (--extern), in alternating order;
#    /usr/bin/time gives the wall time and peak memory of that rustc alone.
#    The medians of the runs are compared.
set -euo pipefail

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
calls=${CALLS:-2000}
derives=${DERIVES:-200}
profile=${PROFILE:-dev}
mode=${MODE:-build}
work=${WORK:-$root/target/bench-whole}
cores=$(nproc)
if [[ -z ${CPUS:-} ]]; then
    if ((cores > 8)); then CPUS="$((cores - 8))-$((cores - 1))"; else CPUS="0-$((cores - 1))"; fi
fi
for tool in python3 /usr/bin/time taskset cargo rustc; do
    command -v "$tool" >/dev/null || { echo "whole_build.sh: $tool is missing" >&2; exit 1; }
done

crate=$work/crate
target=$work/target
rm -rf "$crate" "$work/out-macro" "$work/out-expanded"
mkdir -p "$work/out-macro" "$work/out-expanded"
echo "== generating a crate of $calls scene calls and $derives derived types in $crate"
python3 "$root/bench/user_crate.py" whole "$crate" --calls "$calls" --derives "$derives" --root "$root"

cargo_profile=()
rustc_profile=(-C debuginfo=2 -C embed-bitcode=no)
profile_dir=debug
if [[ $profile == release ]]; then
    cargo_profile=(--release)
    rustc_profile=(-C opt-level=3 -C embed-bitcode=no)
    profile_dir=release
fi

echo "== building the macro, the fixtures and the crate with cargo ($profile)"
(cd "$crate" && CARGO_TARGET_DIR=$target taskset -c "$CPUS" \
    cargo build -j8 "${cargo_profile[@]}" --message-format=json-render-diagnostics >"$work/cargo.json")
# The artifacts the user crate links against.
read -r velk_rlib macro_so < <(python3 - "$work/cargo.json" <<'EOF'
import json, sys
found = {}
for line in open(sys.argv[1]):
    message = json.loads(line)
    if message.get("reason") == "compiler-artifact":
        name = message["target"]["name"]
        for f in message["filenames"]:
            if name == "velk" and f.endswith(".rlib") or name == "velk_scene_macros" and f.endswith(".so"):
                found[name] = f
print(found["velk"], found["velk_scene_macros"])
EOF
)
deps=$target/$profile_dir/deps

emit=metadata,link
[[ $mode == check ]] && emit=metadata
common=(--crate-name whole_user --edition 2021 --crate-type lib --emit="$emit" "${rustc_profile[@]}"
    -L "dependency=$deps" --extern "velk=$velk_rlib")
macro_build=(rustc "$crate/src/lib.rs" "${common[@]}" --extern "velk_scene_macros=$macro_so"
    --out-dir "$work/out-macro")
expanded_build=(rustc "$crate/expanded.rs" "${common[@]}" --out-dir "$work/out-expanded")

echo "== expanding the crate"
(cd "$crate" && CARGO_MANIFEST_DIR=$crate RUSTC_BOOTSTRAP=1 rustc "$crate/src/lib.rs" "${common[@]}" \
    --extern "velk_scene_macros=$macro_so" -Zunpretty=expanded >"$crate/expanded_raw.rs")
python3 "$root/bench/user_crate.py" standalone "$crate/expanded_raw.rs" "$crate/expanded.rs"
echo "source: $(wc -c <"$crate/src/lib.rs") bytes; expansion: $(wc -c <"$crate/expanded.rs") bytes"

# One timed compile: appends "seconds peak_kib user_seconds system_seconds"
# to $2.
timed() {
    local what=$1 log=$2
    shift 2
    if ! (cd "$crate" && CARGO_MANIFEST_DIR=$crate /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" \
        taskset -c "$CPUS" "$@" 2>"$work/$what.stderr"); then
        echo "whole_build.sh: the $what build failed:" >&2
        head -20 "$work/$what.stderr" >&2
        exit 1
    fi
    tail -1 "$work/time.txt" >>"$log"
}

echo "== uptime before: $(uptime)"
echo "== warming up (one untimed build of each)"
: >"$work/warm.txt"
timed macro "$work/warm.txt" "${macro_build[@]}"
timed expanded "$work/warm.txt" "${expanded_build[@]}"

: >"$work/macro.txt"
: >"$work/expanded.txt"
echo "== $runs alternating runs ($mode, $profile, CPUs $CPUS)"
for ((run = 1; run <= runs; run++)); do
    if ((run % 2)); then
        timed macro "$work/macro.txt" "${macro_build[@]}"
        timed expanded "$work/expanded.txt" "${expanded_build[@]}"
    else
        timed expanded "$work/expanded.txt" "${expanded_build[@]}"
        timed macro "$work/macro.txt" "${macro_build[@]}"
    fi
    echo "run $run: macros $(tail -1 "$work/macro.txt")  expanded $(tail -1 "$work/expanded.txt")  (s KiB user-s sys-s)"
done

python3 - "$work/macro.txt" "$work/expanded.txt" <<'EOF'
import statistics, sys
def medians(path):
    rows = [line.split() for line in open(path) if line.strip()]
    return (statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) for r in rows),
            statistics.median(float(r[2]) + float(r[3]) for r in rows))
mt, mm, mc = medians(sys.argv[1])
et, em, ec = medians(sys.argv[2])
print(f"median time:     macros {mt:.2f} s, expanded {et:.2f} s, ratio {mt / et:.3f}")
print(f"median memory:   macros {mm / 1024:.0f} MiB, expanded {em / 1024:.0f} MiB, ratio {mm / em:.3f}")
# CPU time (user + system) moves less than wall time on a loaded machine.
print(f"median CPU time: macros {mc:.2f} s, expanded {ec:.2f} s, ratio {mc / ec:.3f}")
# The two builds of one run ran back to back, under about the same load:
# the median of their ratios is less moved by a load that drifts.
pairs = [(float(a.split()[0]), float(b.split()[0])) for a, b in zip(open(sys.argv[1]), open(sys.argv[2]))]
print(f"median of the runs' time ratios: {statistics.median(a / b for a, b in pairs):.3f}")
EOF
echo "cores (nproc): $cores"
echo "uptime after: $(uptime)"

# Where the time goes: rustc's own pass timings, alternating runs of each,
# the median per pass.
passes=${PASSES:-3}
echo "== rustc passes (-Ztime-passes, medians of $passes runs each)"
for ((run = 1; run <= passes; run++)); do
    for what in macro expanded; do
        if [[ $what == macro ]]; then build=("${macro_build[@]}"); else build=("${expanded_build[@]}"); fi
        (cd "$crate" && CARGO_MANIFEST_DIR=$crate RUSTC_BOOTSTRAP=1 taskset -c "$CPUS" \
            "${build[@]}" -Ztime-passes 2>&1 >/dev/null) >"$work/$what.passes.$run" || true
    done
done
python3 - "$work" "$passes" <<'EOF'
import re, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
shown = ["parse_crate", "macro_expand_crate", "type_check_crate", "MIR_borrow_checking",
         "codegen_crate", "LLVM_passes", "link", "total"]
def medians(what):
    times = {}
    for run in range(1, runs + 1):
        for line in open(f"{work}/{what}.passes.{run}"):
            m = re.match(r"time:\s+([0-9.]+);.*\t(\S+)$", line.rstrip("\n"))
            if m and m.group(2) in shown:
                times.setdefault(m.group(2), []).append(float(m.group(1)))
    return {name: statistics.median(values) for name, values in times.items()}
macro, expanded = medians("macro"), medians("expanded")
print(f"  {'pass':<22}{'macros':>10}{'expanded':>10}{'difference':>12}")
for name in shown:
    if name in macro and name in expanded:
        print(f"  {name:<22}{macro[name]:>9.3f}s{expanded[name]:>9.3f}s{macro[name] - expanded[name]:>+11.3f}s")
# Reading the source and expanding it is what the macros change; the calls'
# own time is in macro_expand_crate.
front = lambda t: t.get("parse_crate", 0) + t.get("macro_expand_crate", 0)
print(f"parse + expansion: macros {front(macro):.3f} s, expanded {front(expanded):.3f} s, "
      f"difference {front(macro) - front(expanded):+.3f} s")
EOF
