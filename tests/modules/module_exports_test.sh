#!/usr/bin/env bash
# Every module of a build exports its entry alone, and binds to nothing of tale's that the binary
# does not export (base/export.h). Usage: module_exports_test.sh BUILD_DIR
set -euo pipefail
cd "$1"
status=0
exported=$(nm -D --defined-only -C tale | sed -E 's/^[0-9a-f]+ [A-Za-z] //')
for module in tale-*.so; do
  own=$(nm -D --defined-only "$module" | awk '{print $3}')
  if [[ $own != tale_module_table ]]; then
    echo "$module exports more than its entry:" $own
    status=1
  fi
  while IFS= read -r needed; do
    if ! grep -qxF -- "$needed" <<<"$exported"; then
      echo "$module needs $needed, which tale does not export"
      status=1
    fi
  done < <(nm -D --undefined-only -C "$module" | sed -E 's/^ +[A-Za-z] //' | grep 'tale::' || true)
done
exit $status
