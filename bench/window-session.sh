# Drives the program's main window as a user would, in the X server of $DISPLAY. Sourced by the
# scripts that measure or check the real window; needs $build, a build folder with `orvessa`.
#
#   window_start                          # starts the program; sets window_pid and window_id
#   window_prepare_batch SOURCE TARGET N  # batch tab, both folders, the Nth row of the format
#   window_stop

window_start() {
  "$build/orvessa" 2>/dev/null &
  window_pid=$!
  window_id=$(xdotool search --sync --onlyvisible --name '^Kestrova Orvessa$' | head -1)
  sleep 0.5
}

# Places in the window's content: the stored layout moved down by the 19-pixel menu bar.
window_click() { xdotool mousemove --window "$window_id" "$1" "$2" click 1; }

# Typed slowly, so that the chooser's completer keeps up; a Return that only took its suggestion
# leaves the chooser open, so Return once more; a chooser that does not open, or is still open
# after ten seconds, fails.
window_choose_folder() {
  window_click 387 "$1"
  if ! timeout 10 xdotool search --sync --onlyvisible --name '^Find Directory$' >/dev/null; then
    echo "the chooser for $2 did not open" >&2
    return 1
  fi
  sleep 0.5
  xdotool type --delay 30 "$2"
  sleep 0.5
  xdotool key Return
  local waited=0
  while xdotool search --onlyvisible --name '^Find Directory$' >/dev/null; do
    sleep 0.05
    if ((++waited % 20 == 0)); then xdotool key Return; fi
    if ((waited > 200)); then
      echo "the chooser for $2 did not close" >&2
      return 1
    fi
  done
}

# The tab "Batch Conversion", both "Select..." choosers, then the format pop-up's row N (1: PNG,
# 2: JPG, 3: PCT, 4: BMP, 5: TIFF). Leaves the pointer where it was last clicked.
window_prepare_batch() {
  window_click 333 225
  window_choose_folder 284 "$1" || return 1
  window_choose_folder 330 "$2" || return 1
  window_click 201 63
  sleep 0.3
  local row
  for ((row = 1; row < $3; row++)); do xdotool key Down; done
  xdotool key Return
  sleep 0.3
}

window_stop() {
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
}
