#!/usr/bin/env bash
# Times a clean build of the proc-macro crate velk_scene_macros (its C++ core
# included: the core's build folder lives in cargo's OUT_DIR) against a clean
# build of bench/syn_baseline, a small derive on syn, quote and proc-macro2,
# debug and release, at all cores and at 8. Each figure is the median of
# RUNS runs that alternate between the two crates, each in a fresh target
# folder, so that both see the same load; the load is printed with them.
#
#   bench/clean_build.sh                  # RUNS=5, jobs: all cores and 8
#   RUNS=7 JOBS="15 8" bench/clean_build.sh
#   TIMELINE=1 bench/clean_build.sh       # then where one build's time goes
#
# syn, quote and proc-macro2 come from Debian's crate directory
# (librust-syn-dev, librust-quote-dev, librust-proc-macro2-dev), reached
# through a CARGO_HOME whose config.toml replaces crates-io with it, as
# run-tests.sh sets up for trybuild. Both crates build with that CARGO_HOME.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
RUNS="${RUNS:-5}"
CORES="$(nproc)"
JOBS="${JOBS:-$CORES 8}"
if [[ -x "$HOME/.cargo/bin/cargo" ]]; then
    export PATH="$HOME/.cargo/bin:$PATH"
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/velk-clean-build.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export CARGO_HOME="$WORK/cargo-home"
mkdir -p "$CARGO_HOME"
cat >"$CARGO_HOME/config.toml" <<TOML
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "/usr/share/cargo/registry"

[net]
offline = true
TOML
# The baseline's lock file is made once, outside the timed runs.
cargo generate-lockfile --quiet --manifest-path bench/syn_baseline/Cargo.toml

# build <crate> <profile> <jobs> [target folder]: one clean build; prints
# its seconds of wall-clock time and of CPU time (user and system, all
# processes).
build() {
    local crate="$1" profile="$2" jobs="$3" target="${4:-$WORK/target}"
    local args=(build --quiet -j "$jobs" --target-dir "$target")
    [[ "$profile" == release ]] && args+=(--release)
    if [[ "$crate" == velk ]]; then
        args+=(-p velk_scene_macros --manifest-path "$ROOT/Cargo.toml")
    else
        args+=(--manifest-path "$ROOT/bench/syn_baseline/Cargo.toml")
    fi
    local pin=()
    if ((jobs < CORES)); then
        pin=(taskset -c "0-$((jobs - 1))")
    fi
    rm -rf "$target"
    /usr/bin/time -f "%e %U %S" -o "$WORK/time" "${pin[@]}" cargo "${args[@]}" >"$WORK/build.log" 2>&1 || {
        cat "$WORK/build.log" >&2
        exit 1
    }
    rm -rf "$target"
    awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$WORK/time"
}

median() { tr ' ' '\n' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "clean builds, median of $RUNS alternating runs; $CORES cores, load at start: $(load)"
echo "(wall-clock seconds; cpu: CPU seconds of all the build's processes)"
printf '%-8s %-4s %7s %7s %7s %8s %8s   %s\n' profile jobs velk syn ratio velk_cpu syn_cpu \
    "velk runs | syn runs"
for jobs in $JOBS; do
    for profile in debug release; do
        velk=() syn=() velk_cpu=() syn_cpu=()
        for ((run = 0; run < RUNS; run++)); do
            # Alternate which crate goes first, so neither always follows
            # the other's load.
            for crate in $( ((run % 2 == 0)) && echo velk syn || echo syn velk); do
                read -r wall cpu < <(build "$crate" "$profile" "$jobs")
                if [[ "$crate" == velk ]]; then
                    velk+=("$wall") velk_cpu+=("$cpu")
                else
                    syn+=("$wall") syn_cpu+=("$cpu")
                fi
            done
        done
        v="$(echo "${velk[@]}" | median)"
        s="$(echo "${syn[@]}" | median)"
        printf '%-8s %-4s %7.2f %7.2f %7.2f %8.1f %8.1f   %s| %s  (load %s)\n' "$profile" "$jobs" "$v" "$s" \
            "$(echo "$v / $s" | bc -l)" "$(echo "${velk_cpu[@]}" | median)" "$(echo "${syn_cpu[@]}" | median)" \
            "$(printf '%.1f ' "${velk[@]}")" "$(printf '%.1f ' "${syn[@]}")" "$(load)"
    done
done
echo "load at end: $(load)"

if [[ -z "${TIMELINE:-}" ]]; then
    exit 0
fi

# Where one clean build's time goes: cargo's units (the build script's
# compile and run, the crate's rustc), and inside the build script's run the
# C++ core's steps from ninja's log (start and length in ms; cmake's
# configure is the run's time before the first step).
for profile in debug release; do
    jobs="${JOBS%% *}"
    target="$WORK/timeline"
    rm -rf "$target"
    args=(build --quiet -j "$jobs" --target-dir "$target" -p velk_scene_macros --timings)
    [[ "$profile" == release ]] && args+=(--release)
    cargo "${args[@]}" >/dev/null 2>&1
    echo
    echo "timeline: velk_scene_macros, $profile, $jobs jobs, load $(load)"
    python3 - "$target" <<'PY'
import glob, json, re, sys
target = sys.argv[1]
html = open(glob.glob(f"{target}/cargo-timings/cargo-timing-*.html")[0]).read()
units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);", html, re.S).group(1))
for unit in units:
    what = {"todo": "rustc"}.get(unit.get("mode"), unit.get("mode"))
    print(f"  {unit['start']:6.2f} s +{unit['duration']:5.2f} s  {unit['name']} {unit.get('target', '').strip()} {what}")
log = glob.glob(f"{target}/*/build/velk_scene_macros-*/out/cmake-build/.ninja_log")
steps = []
for line in open(log[0]).read().splitlines()[1:]:
    start, end, _, path, _ = line.split("\t")
    steps.append((int(start), int(end) - int(start), path.split("/")[-1]))
steps.sort()
print(f"  C++ core: {len(steps)} ninja steps, {max(s + d for s, d, _ in steps)} ms")
for start, length, name in steps:
    print(f"    {start:6d} +{length:5d} ms  {name}")
PY
done
