#!/usr/bin/env bash
# Builds the C++ core, the proc-macro crate and the example game crate in
# examples/, and runs the example.
set -euo pipefail
cd "$(dirname "$0")"
if [[ -x "$HOME/.cargo/bin/cargo" ]]; then
    export PATH="$HOME/.cargo/bin:$PATH" # rustup's toolchain before any other
fi
if ! command -v cmake >/dev/null || ! command -v g++ >/dev/null; then
    bash .ci/packages.sh
fi
cargo run --quiet -p velk_example
