#!/usr/bin/env bash
# Times `tale export` of the bundled story with and without --audio on the given cores (medians
# of runs, wall time) and prints the ratio of the two.
# Usage: export_audio.sh [TALE] [RUNS] [CORES]
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
runs=${2:-9}
cores=${3:-2-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tale" build "$root/stories/default" -o "$work/story" 2>/dev/null

# The median wall time in milliseconds of `runs` exports with the given options.
median() {
  local times=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    local start=$EPOCHREALTIME
    taskset -c "$cores" "$tale" export "$@" "$work/story" -o "$work/out"
    local end=$EPOCHREALTIME
    times+=("$(echo "($end - $start) * 1000" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

plain=$(median)
audio=$(median --audio)
printf 'cores %s: without --audio %.0f ms, with --audio %.0f ms (%d sound files): %.2fx\n' \
  "$cores" "$plain" "$audio" "$(find "$work/out" -name '*.wav' | wc -l)" \
  "$(echo "$audio / $plain" | bc -l)"
