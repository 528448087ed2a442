#!/usr/bin/env bash
# The time and peak memory of `tale check` opening each archive of bench/zip_cases.py: an
# ordinary story, and small files that cost a careless reader seconds or hundreds of
# megabytes. Prints one line an archive, with the command's status and its first line.
# Usage: zip_open.sh [TALE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/zip_cases.py" "$work"
for archive in "$work"/*.zip; do
  status=0
  /usr/bin/time -o "$work/time" -f '%e %M' "$tale" check "$archive" >/dev/null 2>"$work/err" ||
    status=$?
  read -r seconds kilobytes < <(tail -n 1 "$work/time")
  printf '%-18s %6.2f s %6d MB  status %d  %s\n' "$(basename "$archive")" "$seconds" \
    $((kilobytes / 1024)) "$status" "$(head -c 100 "$work/err" | head -n 1)"
done
