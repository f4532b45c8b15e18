#!/usr/bin/env bash
# Large macro inputs through real cargo builds against the fixtures: the
# compile time and peak memory of a user crate at each size, which should
# grow about linearly. A size that fails to build is reported (cargo's exit
# status, rustc's signal if it died of one, the first error line) and the
# next size is built all the same.
#
#   bench/large_inputs.sh [SIZE...]
#
# A SIZE is N, one vsn_list! of N entities of two components each, or
# entries:N, one vsn! entity of N entries. Without sizes:
# 1000 10000 100000 entries:10000.
#
# Settings (environment):
#   PROFILE=dev|release   cargo profile (dev by default)
#   CARGO_INCREMENTAL=0   builds without incremental compilation, which the
#                         dev profile has on: there rustc hashes the type
#                         check results of a function once per closure in
#                         it, which grows with the square of a long list
#   TIMEOUT=SECONDS       a build that takes longer is stopped (1800)
#   CPUS=LIST             CPUs for taskset (default: at most 8 of them)
#   WORK=DIR              where the crates and builds go
#                         (default: target/bench-large)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
profile=${PROFILE:-dev}
limit=${TIMEOUT:-1800}
work=${WORK:-$root/target/bench-large}
cores=$(nproc)
if [[ -z ${CPUS:-} ]]; then
    if ((cores > 8)); then CPUS="$((cores - 8))-$((cores - 1))"; else CPUS="0-$((cores - 1))"; fi
fi
for tool in python3 /usr/bin/time taskset timeout cargo; do
    command -v "$tool" >/dev/null || { echo "large_inputs.sh: $tool is missing" >&2; exit 1; }
done
sizes=("$@")
((${#sizes[@]})) || sizes=(1000 10000 100000 entries:10000)
for size in "${sizes[@]}"; do
    [[ $size =~ ^(entries:)?[0-9]+$ ]] || { echo "large_inputs.sh: bad size $size" >&2; exit 2; }
done
cargo_profile=()
[[ $profile == release ]] && cargo_profile=(--release)

target=$work/target
mkdir -p "$work"
# The dependencies first, so that each timed build compiles the user crate
# alone.
echo "== building the macro and the fixtures ($profile)"
python3 "$root/bench/user_crate.py" list "$work/deps" --entities 1 --root "$root"
if ! (cd "$work/deps" && CARGO_TARGET_DIR=$target taskset -c "$CPUS" cargo build -j8 "${cargo_profile[@]}" -q); then
    echo "large_inputs.sh: the macro or the fixtures do not build" >&2
    exit 1
fi

echo "== uptime before: $(uptime)"
echo "cores (nproc): $cores; CPUs used: $CPUS; CARGO_INCREMENTAL=${CARGO_INCREMENTAL:-(profile default)}"
results=()
failed=0
for size in "${sizes[@]}"; do
    n=${size#entries:}
    if [[ $size == entries:* ]]; then
        name=entries-$n
        python3 "$root/bench/user_crate.py" entries "$work/$name" --entries "$n" --root "$root"
        what="1 entity, $n entries"
    else
        name=list-$n
        python3 "$root/bench/user_crate.py" list "$work/$name" --entities "$n" --root "$root"
        what="$n entities"
    fi
    echo "== $what: cargo build"
    log=$work/$name.log
    # Only the user crate is stale: its source was just written.
    (cd "$work/$name" && CARGO_TARGET_DIR=$target /usr/bin/time -f "%e %M" -o "$work/$name.time" \
        timeout "$limit" taskset -c "$CPUS" cargo build -j8 "${cargo_profile[@]}" >"$log" 2>&1)
    status=$?
    read -r seconds kib < <(tail -1 "$work/$name.time" | grep -E '^[0-9.]+ [0-9]+$' || echo "? 0")
    if ((status == 0)); then
        line=$(printf '%-22s ok      %8s s %8d MiB' "$what" "$seconds" $((kib / 1024)))
    else
        failed=1
        if ((status == 124)); then
            reason="stopped after ${limit} s"
        elif ((status > 128)); then
            reason="stopped by signal $((status - 128))"
        else
            reason="exit status $status"
        fi
        signal=$(grep -o -m1 -E 'signal: [0-9]+, SIG[A-Z]+' "$log")
        [[ -n $signal ]] && reason="$reason, rustc $signal"
        # Where a crashed rustc was: the first named function of its backtrace
        # after the signal handler's frames.
        frame=$(grep -o -E '\((_R|_Z)[A-Za-z0-9_.$]+' "$log" | head -1 | cut -c2-)
        if [[ -n $frame ]]; then
            command -v c++filt >/dev/null && frame=$(c++filt "$frame")
            reason="$reason in $frame"
        fi
        first_error=$(grep -m1 -E '^error' "$log")
        line=$(printf '%-22s FAILED  %8s s %8d MiB  %s: %s' "$what" "$seconds" $((kib / 1024)) "$reason" \
            "${first_error:-no error line; see $log}")
    fi
    echo "$line"
    results+=("$line")
done

echo "== results (compile of the user crate by cargo build, $profile profile; peak memory of rustc)"
printf '%s\n' "${results[@]}"
echo "uptime after: $(uptime)"
exit $failed
