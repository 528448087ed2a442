#!/usr/bin/env bash
# Configures and builds one flavour of tale. Usage: build.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# Ninja's progress lines are left out; what fails is still shown, and fails the script.
cmake --build "$dir" -j"$(nproc)" | { grep -vE '^\[[0-9]+/[0-9]+\] ' || true; }
