#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test twice: a normal build (g++, warnings as
# errors) and a clang build under AddressSanitizer and UndefinedBehaviorSanitizer; the web
# build and its page in headless Chromium against the native reader; then the format and tidy
# checks and a short fuzz run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== normal build (g++), the web build (Emscripten), and the page in headless Chromium"
CXX=g++ "$root/scripts/build.sh" "$root/build-test" -DTALE_WERROR=ON
TALE_NATIVE_BUILD="$root/build-test" "$root/scripts/web.sh" "$root/build-web"
# tale then carries the page, for tale export --web.
CXX=g++ "$root/scripts/build.sh" "$root/build-test" -DTALE_WERROR=ON \
  -DTALE_WEB_PAGE="$root/build-web/page"
(cd "$root/build-test" && ctest --output-on-failure -j"$jobs")
"$root/scripts/setup.sh" chromium chromium-driver python3-selenium python3-pil
/usr/bin/python3 "$root/tests/web/browser_test.py" "$root/build-test/tale" "$root/build-web/page"
# The picture editor's page and tale edit, with axe-core from the npm registry (its lock file).
command -v npm >/dev/null || "$root/scripts/setup.sh" npm
npm ci --prefix "$root/tests/web" --no-audit --no-fund --silent
/usr/bin/python3 "$root/tests/web/editor_test.py" "$root/build-test/tale" "$root/build-web/page"

echo "== sanitizer build (clang, ASan + UBSan, with the fuzz targets)"
CXX=clang++ "$root/scripts/build.sh" "$root/build-asan" -DTALE_WERROR=ON -DTALE_SANITIZE=ON \
  -DTALE_FUZZ=ON -DTALE_BENCH=OFF
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs")

echo "== Debian package"
deb=$("$root/scripts/package.sh" "$root/build-test")
bash "$root/tests/install/package_test.sh" "$deb"

echo "== lint (clang-format, clang-tidy)"
"$root/scripts/lint.sh" "$root/build-test" "$root/build-asan"

echo "== fuzz smoke run"
TALE_FUZZ_BUILD="$root/build-asan" TALE_FUZZ_PREBUILT=1 "$root/scripts/fuzz-smoke.sh"
