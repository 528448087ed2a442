#!/usr/bin/env bash
# Peak resident memory of `tale export` of the bundled story at each scale, on one core and on
# CORES (say 2-14), and of `tale export --web` of a story of 50,000 one-byte pictures (which
# needs a tale that carries the web page). Prints one line a run.
# Usage: export_memory.sh [TALE] [CORES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
cores=${2:-2-14}
first=${cores%%[-,]*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tale" build "$root/stories/default" -o "$work/story" 2>/dev/null
for scale in 1 4 8; do
  for on in "$first" "$cores"; do
    rm -rf "$work/out"
    /usr/bin/time -o "$work/time" -f '%M' taskset -c "$on" "$tale" export "$work/story" \
      -o "$work/out" --scale "$scale" >/dev/null
    echo "export --scale $scale on cores $on: $(($(cat "$work/time") / 1024)) MB"
  done
done

mkdir "$work/many"
cp "$work/story/credits" "$work/story/banner" "$work/many/"
printf 'Once.\r' >"$work/many/story"
python3 -c "
import sys
for n in range(50000): open(f'{sys.argv[1]}/P{n}.PIC', 'wb').write(b'\xff')" "$work/many"
rm -rf "$work/out"
if /usr/bin/time -o "$work/time" -f '%M' taskset -c "$first" "$tale" export --web \
  "$work/many" -o "$work/out" >/dev/null 2>"$work/err"; then
  echo "export --web of 50,000 pictures: $(($(cat "$work/time") / 1024)) MB"
else
  echo "export --web: $(head -1 "$work/err")"
fi
