#!/usr/bin/env bash
# Fails on an include that breaks the layers of docs/layers.txt, on any clang-format difference
# in the tree and on any clang-tidy finding in the program's, the benchmarks' and the fuzz
# targets' sources. Usage: lint.sh BUILD_DIR...: the configured builds whose
# compile_commands.json between them list those sources (the normal build has the benchmarks,
# the sanitizer build the fuzz targets).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# One check's failure does not keep the others from running.
status=0
echo "== layers"
if ! python3 "$root/scripts/layers.py"; then
  echo "lint: includes across the layers above" >&2
  status=1
fi

echo "== clang-format"
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "lint: clang-format differences above" >&2
  status=1
fi

echo "== clang-tidy"
folders='base|pc|runtime|display|picture|reader|screen|story|shelf|frontend|tools|app|bench|fuzz|dist'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/tidy.log
# One compilation database of all the builds, the first build's command winning for a file.
python3 - "$work/compile_commands.json" "$@" <<'PY'
import json, sys
seen, merged = set(), []
for build in sys.argv[2:]:
    for entry in json.load(open(f"{build}/compile_commands.json")):
        if entry["file"] not in seen:
            seen.add(entry["file"])
            merged.append(entry)
json.dump(merged, open(sys.argv[1], "w"))
PY
# run-clang-tidy exits non-zero only when clang-tidy fails, so the findings are read from the log.
run-clang-tidy -p "$work" -quiet -j "$(nproc)" -header-filter "^$root/($folders)/" "^$root/($folders)/" >"$log" 2>&1 || true
if grep -E '(warning|error): ' "$log" | grep -v 'warnings generated' >/dev/null; then
  grep -E -A3 '(warning|error): ' "$log" | grep -v 'warnings generated'
  echo "lint: clang-tidy findings above" >&2
  status=1
fi
exit $status
