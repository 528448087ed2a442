#!/usr/bin/env bash
# Times the window's start on an X server of its own (Xvfb): from the start of the process
# until its window is mapped, and until the window shows its first frame, for tale reading a
# small story and for an SDL hello world that opens a window and clears it (medians of runs,
# the two taken in turn), with the ratios.
# Usage: window_start.sh [TALE] [RUNS] [CORES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tale=${1:-$here/../build/tale}
runs=${2:-11}
cores=${3:-2,3}
work=$(mktemp -d)
server=''
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
cc -O2 -o "$work/window_timing" "$here/window_start/window_timing.c" -lX11
# shellcheck disable=SC2046
cc -O2 -o "$work/sdl_hello" "$here/window_start/sdl_hello.c" $(sdl2-config --cflags --libs)
mkdir "$work/story"
printf 'A Bench Story\0Nobody\0Timed\0' >"$work/story/credits"
printf '\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF' >"$work/story/banner"
printf 'A page of text.\r' >"$work/story/story"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r number <&3
export DISPLAY=:$number
# The window keeps its size between runs in the state folder: one of its own, empty.
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config

: >"$work/tale.times"
: >"$work/hello.times"
for _ in $(seq "$runs"); do
  taskset -c "$cores" "$work/window_timing" "$tale" --frontend window "$work/story" \
    >>"$work/tale.times" || true
  taskset -c "$cores" "$work/window_timing" "$work/sdl_hello" >>"$work/hello.times" || true
done
# The median of column $2 of file $1, over the runs that showed a frame within the timing's
# bound (any other is said).
median() {
  local shown count
  shown=$(awk '$2 >= 0' "$1")
  count=$(grep -c . <<<"$shown" || true)
  [ "$count" = "$runs" ] || echo "$(basename "$1" .times): $((runs - count)) runs showed no frame" >&2
  cut -d' ' -f"$2" <<<"$shown" | sort -g | sed -n "$(((count + 1) / 2))p"
}
for column in 1:mapped 2:"first frame"; do
  ours=$(median "$work/tale.times" "${column%%:*}")
  theirs=$(median "$work/hello.times" "${column%%:*}")
  printf 'window %s: tale %.1f ms, SDL hello %.1f ms, ratio %.3f (goal at most 1: %s)\n' \
    "${column#*:}" "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l)" \
    "$([ "$(echo "$ours <= $theirs" | bc -l)" = 1 ] && echo met || echo 'not met')"
done
