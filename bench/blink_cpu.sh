#!/usr/bin/env bash
# The CPU that a blinking key wait costs: tale at the built-in story's first question (which
# monitor is attached), its cursor left to blink for SECONDS, in an 80 x 24 tmux pane and in a
# window under Xvfb with Mesa's software renderer; prints each as a share of one core, from
# the CPU time of all of tale's threads (and of tmux's or the X server's, which receive what
# it draws): perf's task clock where perf runs, else the kernel's user and system ticks.
# Run it with an older build of tale for the figures before a change.
# Usage: blink_cpu.sh [TALE] [SECONDS] [terminal|window|both] [extra tale options...]
set -euo pipefail
tale=$(realpath "${1:-$(dirname "$0")/../build/tale}")
seconds=${2:-30}
which=${3:-both}
shift $(($# < 3 ? $# : 3))
extra=("$@")
work=$(mktemp -d)
socket=blink-bench-$$
xvfb=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  local pid
  for pid in "${reader:-}" "${wm:-}" "$xvfb"; do
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Nanoseconds on a CPU of process $1, all its threads together, from its user and system
# time in clock ticks.
tick_ns=$((1000000000 / $(getconf CLK_TCK)))
cpu_ns() {
  local fields
  read -r -a fields <"/proc/$1/stat"
  # utime and stime are fields 14 and 15; the command's name in field 2 has no blank here.
  echo $(((fields[13] + fields[14]) * tick_ns))
}

# The share of one core that processes $@ use over the next $seconds, as a percentage.
measure() {
  local pid before=() after=() start end i
  if perf stat -e task-clock -- true >/dev/null 2>&1; then
    for pid in "$@"; do
      perf stat -x, -e task-clock -p "$pid" -o "$work/perf.$pid" -- sleep "$seconds" &
    done
    wait
    for pid in "$@"; do
      # The first field of the task clock's line: milliseconds on a CPU.
      awk -F, -v s="$seconds" '/task-clock/ { printf "%.3f\n", $1 / (10 * s) }' "$work/perf.$pid"
    done
    return
  fi
  for pid in "$@"; do before+=("$(cpu_ns "$pid")"); done
  start=$(date +%s%N)
  sleep "$seconds"
  end=$(date +%s%N)
  for pid in "$@"; do after+=("$(cpu_ns "$pid")"); done
  for i in "${!before[@]}"; do
    echo "scale=3; 100 * (${after[$i]} - ${before[$i]}) / ($end - $start)" | bc -l
  done
}

if [[ $which == terminal || $which == both ]]; then
  tmux -L "$socket" new-session -d -x 80 -y 24 \
    "LANG=C.UTF-8 COLORTERM=truecolor TERM=xterm-256color $tale --frontend terminal ${extra[*]}"
  sleep 2
  # The pane runs tale itself, without a shell in between.
  reader=$(tmux -L "$socket" display-message -p '#{pane_pid}')
  server=$(tmux -L "$socket" display-message -p '#{pid}')
  read -r share tmux_share < <(measure "$reader" "$server" | paste -sd' ')
  echo "terminal (tmux): tale ${share}% of a core, tmux ${tmux_share}% over ${seconds} s"
  tmux -L "$socket" kill-server 2>/dev/null || true
  reader=
fi

if [[ $which == window || $which == both ]]; then
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$work/display")
  export DISPLAY
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  LIBGL_ALWAYS_SOFTWARE=1 "$tale" --frontend window "${extra[@]}" >"$work/out" 2>&1 &
  reader=$!
  sleep 3
  read -r share x_share < <(measure "$reader" "$xvfb" | paste -sd' ')
  echo "window (Xvfb, software GL): tale ${share}% of a core, X server ${x_share}% over ${seconds} s"
fi
