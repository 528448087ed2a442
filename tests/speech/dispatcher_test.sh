#!/usr/bin/env bash
# --speak against a real speech-dispatcher, started here in a folder of its own with its dummy
# output module, which plays nothing: each screen's words reach the service in turn, and the
# key that turns a page cancels what was being said before the next page is said. The reading
# is headless with its keys given up front, or in a terminal (a tmux pane on a server of its
# own) or a window (on an Xvfb of its own), where each key is pressed once the screen before it
# has been said.
# Usage: dispatcher_test.sh TALE MODULE_DIR [headless|terminal|window]
set -euo pipefail
tale=$1
modules=$2
frontend=${3:-headless}
fail() { echo "dispatcher_test ($frontend): $*" >&2; exit 1; }
command -v speech-dispatcher >/dev/null ||
  fail "speech-dispatcher is not installed (bash scripts/setup.sh test)"
[[ -x $modules/sd_dummy ]] || fail "no dummy output module in $modules"
case $frontend in
  headless) ;;
  terminal) command -v tmux >/dev/null || fail "tmux is not installed (bash scripts/setup.sh test)" ;;
  window)
    for tool in Xvfb xdotool; do
      command -v $tool >/dev/null || fail "$tool is not installed (bash scripts/setup.sh test)"
    done
    ;;
  *) fail "no front end named $frontend" ;;
esac

source "$(dirname "$0")/../support/speech_service.sh"
work=$(mktemp -d)
tmux_server=tale-speech-$$
xvfb=
finish() {
  [[ $frontend != terminal ]] || tmux -L "$tmux_server" kill-server 2>/dev/null || true
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  stop_speech_service
  rm -rf "$work"
}
trap finish EXIT
mkdir "$work/story"
start_speech_service "$work/service" "$modules" dummy ||
  fail "speech-dispatcher did not start: $(cat "$work/service/server.out")"

# Waits up to two minutes for the test $1 to hold; false when it never does.
wait_for() {
  for _ in $(seq 1200); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

printf 'Moss\0Ann\0' >"$work/story/credits"
printf 'Moss sat.' >"$work/story/story"
log=$work/service/log/speech-dispatcher.log
# What the service was told, in order: each text, and each cancel. The service's log ends each
# line it was told with the protocol's carriage return.
told() {
  [[ -f $log ]] || return 0
  tr -d '\r' <"$log" |
    sed -n 's/.*DATA:|\(CANCEL SELF\|Are you using.*\|Moss By Ann.*\)$/\1/p' | uniq
}
# The credits stay above a story without pictures, so they are said again with its page; the
# end of the reading cuts it short.
question="Are you using an RGB monitor? (Y/N)"
credits="Moss By Ann With a little help from Quenlow-Dantry. Press ANY key to go to next page. You may press ESC to QUIT at any time."
page="Moss By Ann Moss sat. THE END"
again="Moss By Ann Press ENTER to read the story again."
expected="CANCEL SELF
$question
CANCEL SELF
$credits
CANCEL SELF
$page
CANCEL SELF"
# True once the service has been told the text $1.
said() { told | grep -qxF -- "$1"; }

reading=(env XDG_CONFIG_HOME=/dev/null/config XDG_STATE_HOME=/dev/null/state
  "SPEECHD_ADDRESS=unix_socket:$work/service/socket" "$tale" --frontend "$frontend" --speak)
# Presses each key ($2, $4, ...) once the text before it ($1, $3, ...) has been said, through
# the command `press KEY`.
answer() {
  local text
  while (($# > 0)); do
    text=$1
    wait_for 'said "$text"' || fail "the service was never told \"$text\"; it was told:
$(told)"
    press "$2"
    shift 2
  done
}
# The keys of a reading: n to the question, a page's key on the title screen and on the last
# page, and ESC on the screen that offers the story again, which ends the reading.
keys() { answer "$question" n "$credits" "$1" "$page" "$1" "$again" Escape; }

case $frontend in
  headless)
    "${reading[@]}" --keys n,space "$work/story" >"$work/tale.out" 2>&1 </dev/null ||
      fail "the reading failed: $(cat "$work/tale.out")"
    ;;
  terminal)
    press() { tmux -L "$tmux_server" send-keys "$1"; }
    tmux -L "$tmux_server" new-session -d -x 80 -y 24 \
      "$(printf '%q ' "${reading[@]}" "$work/story") 2>$(printf %q "$work/tale.out"); echo \$? >$(printf %q "$work/status")"
    keys Space
    wait_for '[[ -s $work/status ]]' || fail "the reading did not end; the service was told:
$(told)"
    [[ $(cat "$work/status") == 0 ]] || fail "the reading failed: $(cat "$work/tale.out")"
    ;;
  window)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb=$!
    wait_for '[[ -s $work/display ]]' || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$work/display")
    # SDL and the X libraries keep some memory to the end, which is no leak of ours.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      "${reading[@]}" "$work/story" >"$work/tale.out" 2>&1 </dev/null &
    reader=$!
    # With no window manager the keys go to the window under the pointer.
    press() {
      local window=
      wait_for '[[ -n ${window:=$(xdotool search --onlyvisible --pid "$reader" | head -n1)} ]]' ||
        fail "the reading showed no window"
      xdotool mousemove --window "$window" 20 20 key "$1"
    }
    keys space
    wait_for '! kill -0 $reader 2>/dev/null' || fail "the reading did not end; the service was told:
$(told)"
    wait "$reader" || fail "the reading failed: $(cat "$work/tale.out")"
    ;;
esac
# Read by hand, the last page's key offers the story again before the reading ends.
[[ $frontend == headless ]] || expected+="
$again
CANCEL SELF"
[[ ! -s $work/tale.out ]] || fail "the reading said: $(cat "$work/tale.out")"
wait_for '[[ $(told) == "$expected" ]]' ||
  fail "the service was told:
$(told)
not:
$expected"
echo "dispatcher_test ($frontend): passed"
