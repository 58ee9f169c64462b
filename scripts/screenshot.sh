#!/usr/bin/env bash
# Starts Orvessa under a virtual X server and takes a screenshot of its main window:
#   scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-main-window.png}
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh needs $tool" >&2; exit 1; }
done
output=$(realpath -m "$output")
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$1/orvessa" &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Kestrova Orvessa$" | head -n 1)
  sleep 1
  import -window "$window" "$2"
' screenshot "$build" "$output"
echo "$output"
