#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test, in stages: the normal build (g++, warnings
# as errors) and its tests; the web build and its page in headless Chromium against the native
# reader; the clang build under AddressSanitizer and UndefinedBehaviorSanitizer and its tests;
# the Debian package; a short fuzz run; the format and tidy checks. Every stage runs whatever
# failed before it, but for one that needs what failed, which is skipped. A summary of the
# stages ends the run, and the status is non-zero when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
native=$root/build-test
asan=$root/build-asan
web=$root/build-web
# The native build carries the web page, for tale export --web. It has no debug information,
# which nothing here reads and which takes a third of the compiling; the sanitizer build has
# line tables, for its reports' file names and lines.
native_options=(-DTALE_WERROR=ON -DTALE_WEB_PAGE="$web/page"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
sanitizer_options=(-DTALE_WERROR=ON -DTALE_SANITIZE=ON -DTALE_FUZZ=ON -DTALE_BENCH=OFF
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG")

setup() { "$root/scripts/setup.sh" test; }

# The web build takes the native build's font table and bundled story, built first; the native
# build then carries the page.
web_build() {
  CXX=g++ "$root/scripts/build.sh" "$native" "${native_options[@]}" --
  TALE_NATIVE_BUILD="$native" "$root/scripts/web.sh" "$web"
}

native_build() {
  if [[ ! -d $web/page ]]; then
    echo "native build: without the web page, which was not built"
    native_options+=(-DTALE_WEB_PAGE=)
  fi
  CXX=g++ "$root/scripts/build.sh" "$native" "${native_options[@]}"
}

native_tests() { cd "$native" && ctest --output-on-failure -j"$jobs"; }

# axe-core checks the pages' accessibility: from npm, into the web build's own folder.
browser_tests() {
  command -v npm >/dev/null || "$root/scripts/setup.sh" npm
  npm install --silent --no-audit --no-fund --no-save --no-package-lock \
    --prefix "$web/axe" axe-core@4.11.4 >/dev/null
  export TALE_AXE="$web/axe/node_modules/axe-core/axe.min.js"
  /usr/bin/python3 "$root/tests/web/browser_test.py" "$native/tale" "$web/page"
  /usr/bin/python3 "$root/tests/web/editor_test.py" "$native/tale" "$web/page"
  /usr/bin/python3 "$root/tests/web/audiobook_test.py" "$native/tale"
  /usr/bin/python3 "$root/tests/web/read_aloud_test.py" "$web/page"
}

# The sanitizer build carries the fuzz targets too.
sanitizer_build() {
  CXX=clang++ "$root/scripts/build.sh" "$asan" "${sanitizer_options[@]}"
}

sanitizer_tests() {
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  cd "$asan" && ctest --output-on-failure -j"$jobs"
}

package() {
  local deb
  deb=$("$root/scripts/package.sh" "$native")
  bash "$root/tests/install/package_test.sh" "$deb"
}

fuzz_smoke() { TALE_FUZZ_BUILD="$asan" TALE_FUZZ_PREBUILT=1 "$root/scripts/fuzz-smoke.sh"; }

# The lint reads the compilation databases of both builds, which their configuring wrote.
lint() {
  local build
  for build in "$native" "$asan"; do
    if [[ ! -f $build/compile_commands.json ]]; then
      echo "lint: $build is not configured" >&2
      return 1
    fi
  done
  "$root/scripts/lint.sh" "$native" "$asan"
}

declare -A outcome took
stages=()
# stage NAME FUNCTION NEEDS...: runs FUNCTION as the stage NAME, unless a stage it needs did not
# pass.
stage() {
  local name=$1 run=$2 need start status
  shift 2
  stages+=("$name")
  for need in "$@"; do
    if [[ ${outcome[$need]} != passed ]]; then
      outcome[$name]="skipped ($need ${outcome[$need]%% *})"
      echo "== $name: ${outcome[$name]}"
      return
    fi
  done
  echo "== $name"
  start=$SECONDS
  (set -euo pipefail; "$run")
  status=$?
  took[$name]=$((SECONDS - start))
  if ((status == 0)); then
    outcome[$name]=passed
  else
    outcome[$name]=failed
    echo "== $name: failed (status $status)" >&2
  fi
}
# An interruption ends the whole run, not only the stage it came in.
trap 'echo "test: interrupted" >&2; exit 130' INT TERM

stage setup setup
stage "web build" web_build setup
stage "native build" native_build setup
stage "native tests" native_tests "native build"
stage "browser tests" browser_tests "web build" "native build"
stage package package "web build" "native build"
stage "sanitizer build" sanitizer_build setup
stage "sanitizer tests" sanitizer_tests "sanitizer build"
stage "fuzz smoke run" fuzz_smoke "sanitizer build"
stage lint lint setup

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
echo "== summary"
failed=()
for name in "${stages[@]}"; do
  if [[ ${outcome[$name]} == skipped* ]]; then
    printf '%-16s %s\n' "$name" "${outcome[$name]}"
  else
    printf '%-16s %-28s %5s\n' "$name" "${outcome[$name]}" "$(minutes "${took[$name]}")"
  fi
  [[ ${outcome[$name]} == passed ]] || failed+=("$name")
done
printf '%-45s %5s\n' total "$(minutes "$SECONDS")"
if ((${#failed[@]})); then
  echo "test: ${#failed[@]} of ${#stages[@]} stages did not pass" >&2
  exit 1
fi
echo "test: all ${#stages[@]} stages passed"
