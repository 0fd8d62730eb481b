# Sourced by the bench scripts that drive the running program on a private
# display with openbox: RUN (the run's scratch folder), stop_app, the clean-up
# of the program, openbox, Xvfb and RUN at exit, and bench_display_with_wm.
# Needs scripts/xdisplay.sh sourced first.

RUN="$(mktemp -d)"
XVFB_PID=""
WM_PID=""
APP_PID=""
stop_app() {
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi
  APP_PID=""
}
bench_cleanup() {
  stop_app
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$RUN"
}
trap bench_cleanup EXIT INT TERM

# Xvfb with the screen given (WIDTHxHEIGHTxDEPTH) on DISPLAY_NUM (or a free
# one), and openbox on it, waited for until it manages what is shown.
bench_display_with_wm() {
  xdisplay_start_xvfb "$1" "$DISPLAY_NUM" || exit 1
  export DISPLAY=":$DISPLAY_NUM"
  xdisplay_start_openbox
  xdisplay_wait_for_wm "$WM_PID" || { echo "openbox did not answer" >&2; exit 1; }
}
