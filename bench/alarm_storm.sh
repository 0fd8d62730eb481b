#!/usr/bin/env bash
# The alarm centre under an alarm storm, on the running program: a generated
# world of 250 recorders with 16 channels (bench/AlarmStormWorld) fills the
# alarm list past its bound of 10,000 with 11,000 motion alarms at 2,000 a
# second, then raises 1,000 alarms at once. The program runs on a private
# Xvfb display; the script logs in, opens the alarm centre and pings the
# interface thread every 20 ms from outside (bench/XPing) while the storm
# passes. Prints the figures of the fill and of the burst: answers, mean and
# worst answer time, the share over 100 ms, the longest gap between answers,
# and the longest hold of the thread (the longest run of pings each answered
# more than 20 ms late, from the first one's sending to the last one's answer). With "click", the alarm list's
# "Detect" filter is clicked 0.2 s into the burst, "All" 3 s later and
# "Confirm All" 3 s after that, each timed in its own window of pings.
#
#   bench/alarm_storm.sh [build folder] [display number (default: a free one)] [click]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xdisplay.sh
BUILD="${1:-build}"
DISPLAY_NUM="${2:-}"
CLICK="${3:-}"
for f in "$BUILD/bin/KavoVideoMonitor" "$BUILD/bench/AlarmStormWorld" "$BUILD/bench/XPing"; do
  [ -x "$f" ] || { echo "missing $f (configure with -DKAVO_BUILD_BENCH=ON and build)" >&2; exit 1; }
done
RUN="$(mktemp -d)"
# A copy of the program folder, so the run's alarm records and settings stay out of the build.
cp -a "$BUILD/bin" "$RUN/bin"
rm -rf "$RUN/bin/Alarm"
FILL_START=20
BURST_START=$("$BUILD/bench/AlarmStormWorld" "$RUN/world.xml" | sed -n 's/.*burst of [0-9]* at \([0-9]*\) s.*/\1/p')

XVFB_PID=""
APP_PID=""
cleanup() {
  if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; wait "$APP_PID" 2>/dev/null || true; fi
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$RUN"
}
trap cleanup EXIT INT TERM
xdisplay_start_xvfb 1600x900x24 "$DISPLAY_NUM"
export DISPLAY=":$DISPLAY_NUM"

"$RUN/bin/KavoVideoMonitor" --world "$RUN/world.xml" >"$RUN/app.log" 2>&1 &
APP_PID=$!
# The visible window of the program at least min_width wide (the login
# dialog and the main window share their title).
window_of() {
  local id width
  for _ in $(seq 1 200); do
    for id in $(xdotool search --onlyvisible --name '^VLX480 VideoMonitor$' 2>/dev/null); do
      width=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
      if [ "${width:-0}" -ge "$1" ] && [ "${width:-0}" -le "$2" ]; then echo "$id"; return; fi
    done
    sleep 0.1
  done
  echo "no window of the program $1 to $2 pixels wide" >&2
  exit 1
}
# Clicks at x, y of the window's top left corner.
click_in() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

LOGIN=$(window_of 300 500)
sleep 0.5
click_in "$LOGIN" 158 127
xdotool key ctrl+a type admin
click_in "$LOGIN" 158 151
xdotool type admin
xdotool key Return
LOGGED_IN=$(date +%s.%N)
sleep 3
MAIN=$(window_of 900 4000)
# "Alarm Config" of the bottom bar opens the alarm centre.
click_in "$MAIN" 73 722
sleep 2

at() { awk -v t="$LOGGED_IN" -v s="$1" 'BEGIN { printf "%.3f\n", t + s }'; }
wait_until() { while awk -v t="$1" -v n="$(date +%s.%N)" 'BEGIN { exit !(n < t) }'; do sleep 0.02; done; }
PING_START=$(at $((FILL_START - 3)))
wait_until "$PING_START"
"$BUILD/bench/XPing" "$MAIN" 20 $((BURST_START - FILL_START + 15)) "$RUN/pings.txt" >"$RUN/ping.sum" || true &
PING_PID=$!
if [ "$CLICK" = "click" ]; then
  # The "Detect" filter of the alarm list, "All" again, then "Confirm All".
  wait_until "$(at "$BURST_START.2")"
  click_in "$MAIN" 434 647
  wait_until "$(at "$((BURST_START + 3)).2")"
  click_in "$MAIN" 315 647
  wait_until "$(at "$((BURST_START + 6)).2")"
  click_in "$MAIN" 976 642
fi
wait "$PING_PID" || true
cp "$RUN/pings.txt" "${TMPDIR:-/tmp}/alarm_storm_pings.txt"

# Figures of the pings sent between two times after the login (seconds).
figures() {
  awk -v from="$(awk -v a="$PING_START" -v b="$LOGGED_IN" -v s="$2" 'BEGIN { print (b + s - a) * 1000 }')" \
      -v to="$(awk -v a="$PING_START" -v b="$LOGGED_IN" -v s="$3" 'BEGIN { print (b + s - a) * 1000 }')" \
      -v name="$1" '
    $1 >= from && $1 < to {
      n++
      if ($2 < 0) { lost++; next }
      sum += $2; if ($2 > worst) worst = $2; if ($2 > 100) late++
      at = $1 + $2
      if (prev != "" && at - prev > gap) gap = at - prev
      prev = at
      if ($2 > 20) {
        if (runStart == "") runStart = $1
        if (at - runStart > hold) hold = at - runStart
      } else runStart = ""
    }
    END {
      answered = n - lost
      printf "%s: %d pings, %d unanswered, mean %.1f ms, worst %.1f ms, over 100 ms %.2f %%, longest gap %.1f ms, longest hold %.0f ms\n",
        name, n, lost, answered ? sum / answered : 0, worst, answered ? 100 * late / answered : 0, gap, hold
    }' "$RUN/pings.txt"
}
echo "nproc $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg)"
figures "fill (11,000 alarms at 2,000/s)" "$FILL_START" "$((BURST_START - 2))"
if [ "$CLICK" = "click" ]; then
  figures "burst (1,000 alarms at once into the full list), \"Detect\" clicked 0.2 s in" "$((BURST_START - 1))" "$((BURST_START + 3))"
  figures "\"All\" clicked" "$((BURST_START + 3))" "$((BURST_START + 6))"
  figures "\"Confirm All\" clicked" "$((BURST_START + 6))" "$((BURST_START + 12))"
else
  figures "burst (1,000 alarms at once into the full list)" "$((BURST_START - 1))" "$((BURST_START + 10))"
fi
echo "whole run: $(cat "$RUN/ping.sum")"
grep -m 3 "alarms dropped" "$RUN/app.log" || true
