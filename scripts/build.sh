#!/usr/bin/env bash
# Configures and builds one flavour of tale.
# Usage: build.sh [--web] DIR [cmake options...] [-- TARGET...]
# DIR is configured when it is new or options are given; then the targets (by default all of
# them) are built. With `--` and no target, DIR is only configured. --web configures the browser
# build (web/, with Emscripten) instead of the native one. ccache compiles when the machine has it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source=$root
configure=(cmake)
(($#)) || { echo "usage: build.sh [--web] DIR [cmake options...] [-- TARGET...]" >&2; exit 2; }
if [[ $1 == --web ]]; then
  source=$root/web
  configure=(emcmake cmake)
  shift
fi
dir=$1; shift
name=$(realpath -m --relative-to="$root" "$dir")
options=()
while (($#)) && [[ $1 != -- ]]; do options+=("$1"); shift; done
targets=()
if (($#)); then
  shift
  targets=("$@")
  ((${#targets[@]})) || only_configure=1
fi

if [[ ! -f $dir/build.ninja ]] || ((${#options[@]})); then
  launcher=()
  if command -v ccache >/dev/null; then
    # Paths inside the checkout are taken relative to it, so that another clone finds the cache.
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
  fi
  echo "$name: configuring"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  "${configure[@]}" -S "$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" "${options[@]}" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
[[ -z ${only_configure:-} ]] || exit 0

# A log gets a line at every tenth of the way; what fails is still shown, and fails the script.
progress() {
  local line step total tenth shown=0
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      step=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      tenth=$((step * 10 / total))
      if ((tenth > shown)); then
        shown=$tenth
        echo "$name: $((tenth * 10))% ($step of $total steps)"
      fi
    else
      printf '%s\n' "$line"
    fi
  done
}

build=(cmake --build "$dir" -j"$(nproc)")
((${#targets[@]} == 0)) || build+=(--target "${targets[@]}")
if [[ -t 1 ]]; then
  # Ninja keeps its progress on one line of a terminal.
  "${build[@]}"
else
  "${build[@]}" | progress
fi
