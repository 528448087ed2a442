#!/usr/bin/env bash
# Installs, with apt-get, whatever this machine lacks of the packages that the named roles need.
# Usage: setup.sh [ROLE...], by default test
#   run      building tale and reading with it (scripts/run.sh)
#   web      the browser build (scripts/web.sh), on top of run
#   package  the Debian package (scripts/package.sh), on top of run
#   test     every test, the lint and the fuzz run (scripts/test.sh): all of the above and more
#   stress   the tests under load (scripts/stress-tests.sh), on top of test
#   npm      the npm client, for the browser tests on a machine whose Node.js has none
set -euo pipefail

run=(g++ lld cmake ninja-build pkg-config libdeflate-dev libsdl2-dev libx11-dev libchafa-dev
  libarchive-dev libcli11-dev libinih-dev libcpp-httplib-dev libspeechd-dev libespeak-ng-dev)
web=(emscripten node-acorn)
package=(dpkg-dev file)
test=(ccache clang libclang-rt-14-dev clang-format clang-tidy python3
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  xvfb xdotool x11-utils openbox imagemagick tmux xterm xfonts-base
  desktop-file-utils appstream lintian man-db bash-completion zsh fish
  chromium chromium-driver python3-selenium python3-pil sox speech-dispatcher)
stress=(stress-ng)
npm=(npm)

packages=()
for role in "${@:-test}"; do
  case $role in
    run) packages+=("${run[@]}") ;;
    web) packages+=("${run[@]}" "${web[@]}") ;;
    package) packages+=("${run[@]}" "${package[@]}") ;;
    test) packages+=("${run[@]}" "${web[@]}" "${package[@]}" "${test[@]}") ;;
    stress) packages+=("${run[@]}" "${web[@]}" "${package[@]}" "${test[@]}" "${stress[@]}") ;;
    npm) packages+=("${npm[@]}") ;;
    *) echo "setup: no role '$role' (run, web, package, test, stress or npm)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
echo "setup: installing ${#missing[@]} packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another install on the machine may hold the package manager's locks for a while: wait for it.
for try in {1..60}; do
  log=$(apt-get update -qq 2>&1) && break
  if ((try == 60)) || ! grep -q "Could not get lock" <<<"$log"; then
    echo "$log" >&2
    exit 1
  fi
  echo "setup: waiting for another install to finish" >&2
  sleep 10
done
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: installed" >&2
