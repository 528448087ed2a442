#!/usr/bin/env bash
# Times `tale export` of a generated 250-screen story pinned to one core and to eight (medians
# of runs), and prints the time per screen, the speed-up and the size of the export.
# Usage: export_cores.sh [TALE] [RUNS] [FIRST_CORE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
runs=${2:-5}
first=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bundled story's pictures under a story of one short page a marker.
"$tale" build "$root/stories/default" -o "$work/story" 2>/dev/null
pictures=(HOUSE KITE MOON OWL LAKE GLOW NIGHT)
text=''
for page in $(seq 248); do
  text+="]${pictures[page % ${#pictures[@]}]}[Page $page."$'\r'
done
printf '%s' "$text" >"$work/story/story"

# The median wall time and the median CPU time (user and system, all threads) in milliseconds
# of `runs` exports on the given cores. On a busy machine the CPU time of one core's run is the
# steadier figure.
medians() {
  local cores=$1 walls=() cpus=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    local start=$EPOCHREALTIME
    /usr/bin/time -o "$work/time" -f '%U %S' taskset -c "$cores" "$tale" export "$work/story" \
      -o "$work/out"
    local end=$EPOCHREALTIME
    walls+=("$(echo "($end - $start) * 1000" | bc -l)")
    cpus+=("$(awk '{ print ($1 + $2) * 1000 }' "$work/time")")
  done
  local middle=$(((runs + 1) / 2))
  echo "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${middle}p")" \
    "$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "${middle}p")"
}

read -r one one_cpu < <(medians "$first")
read -r eight eight_cpu < <(medians "$first-$((first + 7))")
screens=$(find "$work/out" -name '*.png' | wc -l)
bytes=$(find "$work/out" -name '*.png' -printf '%s\n' | paste -sd+ | bc)
per() { echo "$1 / $screens" | bc -l; }
printf 'screens: %d, PNG bytes: %d (%.1f KB a screen)\n' "$screens" "$bytes" \
  "$(echo "$bytes / $screens / 1024" | bc -l)"
printf '1 core: %.0f ms (%.2f ms a screen), CPU %.0f ms (%.2f ms a screen)\n' "$one" \
  "$(per "$one")" "$one_cpu" "$(per "$one_cpu")"
printf '8 cores: %.0f ms (%.2f ms a screen), CPU %.0f ms\n' "$eight" "$(per "$eight")" \
  "$eight_cpu"
printf 'speed-up: %.2fx\n' "$(echo "$one / $eight" | bc -l)"
