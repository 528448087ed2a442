#!/usr/bin/env bash
# Peak memory of tale showing a shelf of many stories, as a reader goes through it from the
# first story to the last and leaves: headless (the shelf's text dumped), in the terminal (a
# tmux pane) and in the window (Xvfb, with openbox when it is installed). Half the stories are
# folders, half zip archives; each has credits, a banner, a story of 16 KB and twenty pictures.
# Prints the peak resident memory of each run.
# Usage: shelf_memory.sh [TALE] [STORIES]
set -euo pipefail
tale=$(realpath "${1:-$(dirname "$0")/../build/tale}")
stories=${2:-1000}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  tmux -L "tale-bench-$$" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work/shelf" "$stories" <<'PY'
import os, sys, zipfile
shelf, count = sys.argv[1], int(sys.argv[2])
os.makedirs(shelf)
banner = bytes([0xF6, 0x50, 0x44, 0x30, 0x20, 0xF4, 0x0C, 0x50, 0x44, 0xF5, 0x10, 0x10, 0x40, 0x30, 0xFF])
for n in range(count):
    files = {"credits": f"Story {n:04}\0Writer {n}\0Shelved\0".encode("ascii"),
             "banner": banner, "story": b"Once upon a time there was a shelf.\r" * 450}
    for p in range(20):
        files[f"P{p:02}.PIC"] = banner[:-1] * 130 + b"\xFF"
    if n % 2:
        with zipfile.ZipFile(os.path.join(shelf, f"s{n:04}.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in files.items():
                z.writestr(f"S{n:04}/{name.upper()}", data)
    else:
        os.makedirs(os.path.join(shelf, f"s{n:04}"))
        for name, data in files.items():
            with open(os.path.join(shelf, f"s{n:04}", name), "wb") as f:
                f.write(data)
PY

# A run's peak, once its file is written.
peak() {
  while [[ ! -s $1 ]]; do sleep 0.1; done
  echo "$(($(tail -n 1 "$1") / 1024)) MB peak"
}

pages=$(((stories + 5) / 6))
keys=$(printf 'pgdn,%.0s' $(seq "$pages"))
/usr/bin/time -o "$work/headless" -f %M "$tale" --frontend headless --display rgb \
  --keys "${keys}end,esc" --dump "$work/dump" "$work/shelf" 2>/dev/null
echo "headless, $stories stories: $(peak "$work/headless")"

if command -v tmux >/dev/null; then
  tmux -L "tale-bench-$$" new-session -d -x 120 -y 40 \
    "/usr/bin/time -o $work/terminal -f %M $tale --frontend terminal --display rgb $work/shelf 2>/dev/null"
  until tmux -L "tale-bench-$$" capture-pane -p | grep -q 'A shelf of stories'; do sleep 0.2; done
  for _ in $(seq "$pages"); do tmux -L "tale-bench-$$" send-keys PageDown; done
  tmux -L "tale-bench-$$" send-keys End Escape
  echo "terminal, $stories stories: $(peak "$work/terminal")"
fi

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  read -r number <"$work/display"
  export DISPLAY=:$number
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do sleep 0.1; done
  fi
  XDG_STATE_HOME=$work/state /usr/bin/time -o "$work/window" -f %M \
    "$tale" --frontend window --display rgb "$work/shelf" 2>/dev/null &
  window=$(xdotool search --sync --name 'A shelf of stories')
  # Keys go to the window under the pointer where no window manager gives it the focus; a
  # window manager that has only just started may not give it yet, so the focus is asked
  # for. The window takes keys once it has drawn.
  xdotool mousemove --window "$window" 20 20
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
  for _ in $(seq "$pages"); do xdotool key Next; done
  xdotool key End Escape
  echo "window, $stories stories: $(peak "$work/window")"
fi
