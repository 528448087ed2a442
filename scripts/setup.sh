#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and test dependencies this machine lacks, and
# any further packages named as arguments (the web build's and the browser tests').
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev libcli11-dev libcpp-httplib-dev libarchive-dev libinih-dev
  libchafa-dev libx11-dev pkg-config xvfb xdotool x11-utils openbox imagemagick tmux xterm xfonts-base
  python3 desktop-file-utils appstream lintian man-db dpkg-dev file bash-completion zsh fish "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
