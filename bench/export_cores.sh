#!/usr/bin/env bash
# Times `tale export` on one core and on eight (medians of runs): the bundled story's screens and
# those of a generated story of 300, on the composite display. Prints the time a screen on one
# core and the speed-up of eight, each with its verdict (at most 2 ms a screen; at least 4x), and
# the size of each display's export of the bundled story.
# Usage: export_cores.sh [TALE] [RUNS] [FIRST_CORE]
# The eight cores are FIRST_CORE and the seven after it; the one core is the last of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
runs=${2:-5}
first=${3:-2}
eight_cores="$first-$((first + 7))"
one_core=$((first + 7))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tale" build "$root/stories/default" -o "$work/bundled" 2>/dev/null
# The bundled story's pictures under a story of one short page a marker: with the title screen
# and the final prompt, 300 screens.
cp -r "$work/bundled" "$work/long"
pictures=(HOUSE KITE MOON OWL LAKE GLOW NIGHT)
text=''
for page in $(seq 298); do
  text+="]${pictures[page % ${#pictures[@]}]}[Page $page."$'\r'
done
printf '%s' "$text" >"$work/long/story"

# The median wall time and the median CPU time (user and system, all threads) in milliseconds
# of `runs` exports of the story on the given cores, each timed to the microsecond.
medians() {
  local story=$1 cores=$2
  python3 - "$runs" "$work/out" taskset -c "$cores" "$tale" export "$story" -o "$work/out" <<'TIMED'
import os, shutil, statistics, subprocess, sys, time
runs, out, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
walls, cpus = [], []
for _ in range(runs):
    shutil.rmtree(out, ignore_errors=True)
    start = time.perf_counter()
    child = subprocess.Popen(command)
    _, status, usage = os.wait4(child.pid, 0)
    walls.append((time.perf_counter() - start) * 1000)
    if status != 0:
        sys.exit("the export failed")
    cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
print(statistics.median(walls), statistics.median(cpus))
TIMED
}

verdict() { if (($(echo "$1" | bc -l))); then echo met; else echo 'not met'; fi; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); one core: $one_core, eight: $eight_cores"
for name in bundled long; do
  read -r one one_cpu < <(medians "$work/$name" "$one_core")
  read -r eight eight_cpu < <(medians "$work/$name" "$eight_cores")
  screens=$(find "$work/out" -name '*.png' | wc -l)
  per_screen=$(echo "$one / $screens" | bc -l)
  speed_up=$(echo "$one / $eight" | bc -l)
  printf '%s story, %d screens:\n' "$name" "$screens"
  printf '  1 core: %.1f ms (%.3f ms a screen, %s: at most 2), CPU %.1f ms (%.3f ms a screen)\n' \
    "$one" "$per_screen" "$(verdict "$per_screen <= 2")" "$one_cpu" \
    "$(echo "$one_cpu / $screens" | bc -l)"
  printf '  8 cores: %.1f ms (%.3f ms a screen), CPU %.1f ms (%.2fx one core'"'"'s)\n' "$eight" \
    "$(echo "$eight / $screens" | bc -l)" "$eight_cpu" "$(echo "$eight_cpu / $one_cpu" | bc -l)"
  printf '  speed-up: %.2fx (%s: at least 4)\n' "$speed_up" "$(verdict "$speed_up >= 4")"
done

# The size of the bundled story's export on each display.
for display in composite rgb pcjr; do
  rm -rf "$work/out"
  "$tale" export "$work/bundled" -o "$work/out" --display "$display"
  bytes=$(find "$work/out" -name '*.png' -printf '%s\n' | paste -sd+ | bc)
  printf 'bundled story on %s: %d PNG bytes (%.1f KB)\n' "$display" "$bytes" \
    "$(echo "$bytes / 1024" | bc -l)"
done
