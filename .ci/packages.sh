#!/usr/bin/env bash
# Installs the Debian packages that building and testing need and that a
# fresh machine lacks. With --always it refreshes the package lists and
# installs them all (CI); without, it installs only what is missing, so a
# set-up machine needs no network and no root.
set -euo pipefail

PACKAGES=(
    cmake g++ make          # the C++ core
    ninja-build             # its build, every library at once (Make otherwise)
    libgtest-dev            # its unit tests
    libbenchmark-dev        # its benchmarks
    librust-trybuild-dev    # the end-to-end UI tests (crates in /usr/share/cargo/registry)
    librust-syn-dev librust-quote-dev librust-proc-macro2-dev  # bench/clean_build.sh's baseline
    strace                  # the manifest-read count of the end-to-end tests
    clang-19 libclang-rt-19-dev  # libFuzzer, for replaying the fuzz corpora
    clang-format-19         # the formatting check (.ci/check-format.sh)
)

missing=()
if [[ "${1:-}" == "--always" ]]; then
    missing=("${PACKAGES[@]}")
else
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
fi

if ((${#missing[@]} == 0)); then
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo=()
if [[ "$(id -u)" != 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
