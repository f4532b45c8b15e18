#!/usr/bin/env bash
# Fails when the code is not formatted the repository's way: every C++ file
# (*.cpp, *.hpp, *.h outside build folders and cargo's target/) as
# clang-format-19 formats it with .clang-format, and both Rust workspaces
# (the root one and e2e/) as cargo fmt does. Names what differs; changes
# nothing. To fix: clang-format-19 -i FILE, cargo fmt --all.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -x "$HOME/.cargo/bin/cargo" ]]; then
    export PATH="$HOME/.cargo/bin:$PATH" # rustup's toolchain, with rustfmt
fi

if ! command -v clang-format-19 >/dev/null; then
    echo "check-format: clang-format-19 is missing (.ci/packages.sh installs it)" >&2
    exit 1
fi

failed=0
while IFS= read -r -d '' file; do
    if ! clang-format-19 --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "not formatted (clang-format-19 -i $file)"
        failed=1
    fi
done < <(find . \( -name .git -o -path './build*' -o -name target \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)

for manifest in Cargo.toml e2e/Cargo.toml; do
    if ! cargo fmt --all --check --manifest-path "$manifest" >/dev/null 2>&1; then
        echo "not formatted (cargo fmt --all --manifest-path $manifest):"
        cargo fmt --all --check --manifest-path "$manifest" -- --files-with-diff 2>&1 |
            sed 's/^/    /' || true
        failed=1
    fi
done

if ((failed)); then
    echo "check-format: some files are not formatted" >&2
fi
exit "$failed"
