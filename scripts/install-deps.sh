#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Orvessa need.
# Only what dpkg does not already report as installed is fetched.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev libdeflate-dev
  libgtest-dev libxcb1-dev
  imagemagick xvfb xauth xdotool openbox x11-utils x11-xserver-utils desktop-file-utils
  # The other programs whose pictures the interop tests read.
  graphicsmagick netpbm python3-pil libvips-tools libtiff-tools libjpeg-turbo-progs
)
[[ "${ORVESSA_WITH_FUZZ:-1}" == 1 ]] && packages+=(clang libclang-rt-14-dev)
[[ "${ORVESSA_WITH_BENCH:-0}" == 1 ]] && packages+=(time)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
((EUID != 0)) && sudo=(sudo)

# Another apt run (an unattended upgrade, a parallel set-up) may hold the lock for a while.
for _ in $(seq 1 120); do
  fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock >/dev/null 2>&1 || break
  sleep 1
done

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
