#!/usr/bin/env bash
# scripts/layers.py on small trees of its own: each case is a tree made afresh from a table of
# three layers, one change to it, and the status the check must end with (and, when it fails,
# what its report must name). Usage: layers_test.sh
set -euo pipefail
script=$(cd "$(dirname "$0")/../../scripts" && pwd)/layers.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# base/ at the bottom, pc/ above it, and the module pc/mod/ below its room pc/.
make_tree() {
  local tree=$1
  mkdir -p "$tree/scripts" "$tree/docs" "$tree/base" "$tree/pc/mod"
  cp "$script" "$tree/scripts/layers.py"
  printf '%s\n' '# folder | may include | words' 'base/ | - | the floor' 'pc/ | base | the machine' \
    'pc/mod/ | base pc | a module of pc' >"$tree/docs/layers.txt"
  printf '%s\n' '# Contributing' '' '| Folder | What lives there | Includes |' '' 'After.' \
    >"$tree/CONTRIBUTING.md"
  printf '%s\n' '#pragma once' >"$tree/base/floor.h"
  printf '%s\n' '#pragma once' '#include "base/floor.h"' >"$tree/pc/machine.h"
  printf '%s\n' '#include "pc/machine.h"' '#include <vector>' >"$tree/pc/machine.cpp"
  printf '%s\n' '#include "pc/machine.h"' '#include "build_stamp.h"' >"$tree/pc/mod/module.cpp"
  git -C "$tree" init -q
  python3 "$tree/scripts/layers.py" --write
  git -C "$tree" add -A
}

failures=0
# CASE NAME, STATUS WANTED, WORDS THE REPORT MUST HOLD (none: any), then the change, run in the
# tree.
check() {
  local name=$1 wanted=$2 words=$3 change=$4 tree status=0 report
  tree=$work/$name
  make_tree "$tree"
  (cd "$tree" && eval "$change")
  report=$(python3 "$tree/scripts/layers.py" 2>&1) || status=$?
  if [[ $status != "$wanted" ]] || { [[ -n $words ]] && ! grep -qF -- "$words" <<<"$report"; }; then
    echo "FAIL $name: status $status, wanted $wanted${words:+ naming '$words'}; it said:"
    echo "$report"
    failures=$((failures + 1))
  fi
}

check as-made 0 '' ':'
check upward-include 1 'base/floor.h:2: includes pc/machine.h of pc/, but base/ may include' \
  'echo "#include \"pc/machine.h\"" >>base/floor.h'
check room-includes-its-module 1 'pc/machine.cpp:3: includes pc/mod/module.h of pc/mod/' \
  'echo "#pragma once" >pc/mod/module.h; echo "#include \"pc/mod/module.h\"" >>pc/machine.cpp; git add -A'
check include-beside-the-file 1 'base/floor.h:2: includes ../pc/machine.h of pc/' \
  'echo "#include \"../pc/machine.h\"" >>base/floor.h'
check new-file-not-yet-added 1 'base/new.cpp:1: includes pc/machine.h of pc/' \
  'echo "#include \"pc/machine.h\"" >base/new.cpp'
check folder-in-no-row 1 'tools/tool.cpp: its folder is in no line' \
  'mkdir tools && echo "int x;" >tools/tool.cpp; git add -A'
check row-names-a-folder-below 1 'base/ may include only folders above it, and pc/ is not' \
  'sed -i "s#^base/ | - |#base/ | pc |#" docs/layers.txt'
check guide-table-out-of-date 1 "CONTRIBUTING.md: its Layout table is not docs/layers.txt's" \
  'sed -i "s/the machine/the whole machine/" docs/layers.txt'
check removed-file-is-passed-over 0 '' 'rm pc/machine.cpp'

((failures == 0)) || exit 1
echo "layers check: every case as wanted"
