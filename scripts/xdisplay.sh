# Sourced by scripts/run and the bench scripts that run the program on a
# private display: an Xvfb on a display number of its own, and a window
# manager waited for until it manages what is shown.

# The window manager's rc of these displays, beside this file.
XDISPLAY_OPENBOX_RC="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/openbox-rc.xml"

# Starts openbox on DISPLAY with that rc (no task bar here, so nothing may
# iconify a window: see the rc), its output to the file given or nowhere.
# Sets WM_PID; wait for it with xdisplay_wait_for_wm.
xdisplay_start_openbox() {
  openbox --sm-disable --config-file "$XDISPLAY_OPENBOX_RC" >"${1:-/dev/null}" 2>&1 &
  WM_PID=$!
}

# Starts Xvfb with the screen given (WIDTHxHEIGHTxDEPTH) on the display number
# given, or with none on the first free one Xvfb finds itself (-displayfd:
# two runs side by side never share one). Sets XVFB_PID, and DISPLAY_NUM once
# the server accepts connections; returns 1 when it did not start.
xdisplay_start_xvfb() {
  local screen="$1" wanted="${2:-}" file end
  file="$(mktemp)"
  Xvfb ${wanted:+":$wanted"} -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  XVFB_PID=$!
  DISPLAY_NUM=""
  end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ] && kill -0 "$XVFB_PID" 2>/dev/null; do
    # The number is written, with its line's end, once the server listens.
    if [ "$(wc -l <"$file")" -ge 1 ]; then
      DISPLAY_NUM="$(head -n 1 "$file")"
      break
    fi
    sleep 0.1
  done
  rm -f "$file"
  if [ -z "$DISPLAY_NUM" ]; then
    echo "Xvfb did not start${wanted:+ on display :$wanted}" >&2
    return 1
  fi
}

# Waits until the window manager of the pid given answers on DISPLAY. Openbox
# names itself on the screen before its event loop runs, and a window shown
# then (the program's login, on a loaded machine) may wait unmanaged until
# some other event reaches it. So it is asked for one more desktop, again
# until it has added it (each asking is such an event, an answer means its
# loop has run), then for the count it had. Returns 1 when it ended or did
# not answer within 30 seconds.
xdisplay_wait_for_wm() {
  local pid="$1" count="" end
  end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    # Zero or nothing until it has taken the screen.
    count="$(xdotool get_num_desktops 2>/dev/null || true)"
    [ "${count:-0}" -gt 0 ] && break
    sleep 0.1
  done
  [ "${count:-0}" -gt 0 ] || return 1
  local want
  for want in $((count + 1)) "$count"; do
    until [ "$(xdotool get_num_desktops 2>/dev/null || true)" = "$want" ]; do
      kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ] || return 1
      xdotool set_num_desktops "$want" >/dev/null 2>&1 || true
      sleep 0.05
    done
  done
}
