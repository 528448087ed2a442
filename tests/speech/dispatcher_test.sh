#!/usr/bin/env bash
# --speak against a real speech-dispatcher, started here in a folder of its own with its dummy
# output module, which plays nothing: each screen's words reach the service in turn, and the
# key that turns a page cancels what was being said before the next page is said.
# Usage: dispatcher_test.sh TALE MODULE_DIR
set -euo pipefail
tale=$1
modules=$2
fail() { echo "dispatcher_test: $*" >&2; exit 1; }
command -v speech-dispatcher >/dev/null ||
  fail "speech-dispatcher is not installed (bash scripts/setup.sh test)"
[[ -x $modules/sd_dummy ]] || fail "no dummy output module in $modules"

source "$(dirname "$0")/../support/speech_service.sh"
work=$(mktemp -d)
trap 'stop_speech_service; rm -rf "$work"' EXIT
mkdir "$work/story"
start_speech_service "$work/service" "$modules" dummy ||
  fail "speech-dispatcher did not start: $(cat "$work/service/server.out")"

# Waits up to a minute for the test $1 to hold; false when it never does.
wait_for() {
  for _ in $(seq 600); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

printf 'Moss\0Ann\0' >"$work/story/credits"
printf 'Moss sat.' >"$work/story/story"
log=$work/service/log/speech-dispatcher.log
XDG_CONFIG_HOME=/dev/null/config XDG_STATE_HOME=/dev/null/state SPEECHD_ADDRESS=unix_socket:$work/service/socket \
  "$tale" --frontend headless --speak --keys n,space "$work/story" >"$work/tale.out" 2>&1 </dev/null ||
  fail "the reading failed: $(cat "$work/tale.out")"
[[ ! -s $work/tale.out ]] || fail "the reading said: $(cat "$work/tale.out")"
# What the service was told, in order: each text, and each cancel. The service's log ends each
# line it was told with the protocol's carriage return.
told() {
  tr -d '\r' <"$log" |
    sed -n 's/.*DATA:|\(CANCEL SELF\|Are you using.*\|Moss By Ann.*\)$/\1/p' | uniq
}
# The credits stay above a story without pictures, so they are said again with its page; the
# end of the reading cuts it short.
expected="CANCEL SELF
Are you using an RGB monitor? (Y/N)
CANCEL SELF
Moss By Ann With a little help from Quenlow-Dantry. Press ANY key to go to next page. You may press ESC to QUIT at any time.
CANCEL SELF
Moss By Ann Moss sat. THE END
CANCEL SELF"
wait_for '[[ $(told) == "$expected" ]]' ||
  fail "the service was told:
$(told)
not:
$expected"
echo "dispatcher_test: passed"
