#!/usr/bin/env bash
# Writes cmake/startup_functions.txt: the functions of the tale binary that a headless reading
# of a small story runs until its first key wait, by their symbol names, one a line. The build
# lays these out together (CMakeLists.txt), so that starting touches a few pages of the binary
# instead of pages all over it. Run it again when start-up's code has changed much: a name
# that is gone is passed over, and a function new to start-up is only placed elsewhere.
# Usage: startup_functions.sh [TALE]; needs valgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tale=$(realpath "${1:-$here/../build/tale}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/story"
printf 'A Bench Story\0Nobody\0Timed\0' >"$work/story/credits"
printf '\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF' >"$work/story/banner"
printf '\xF5\x10\x20\x40\x30\xF4\x03\x20\x30\xF6\x60\x40\x20\x18\xF4\x09\x60\x40\xFF' \
  >"$work/story/A.PIC"
printf ']A[The quick brown fox jumps over the lazy dog.\r' >"$work/story/story"
XDG_CONFIG_HOME=/dev/null/config valgrind --tool=callgrind --demangle=no \
  --callgrind-out-file="$work/profile" "$tale" --frontend headless --keys n "$work/story" \
  >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
# The profile names each object and function once, by number after that; the functions whose
# costs are counted in the binary's object are the ones it ran.
python3 - "$work/profile" "$tale" >"$here/../cmake/startup_functions.txt" <<'PY'
import re, sys
objects, functions, current, ran = {}, {}, None, set()
for line in open(sys.argv[1]):
    named = re.match(r"(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
    if not named:
        continue
    kind, number, name = named.groups()
    table = objects if kind in ("ob", "cob") else functions
    if name:
        table[number] = name
    if kind == "ob":
        current = objects[number]
    elif kind == "fn" and current == sys.argv[2] and re.match(r"[_A-Za-z]", functions[number]):
        ran.add(functions[number])
print("\n".join(sorted(ran)))
PY
echo "wrote $(wc -l <"$here/../cmake/startup_functions.txt") names to cmake/startup_functions.txt"
