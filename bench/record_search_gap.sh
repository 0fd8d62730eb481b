#!/usr/bin/env bash
# The interface thread while record searches of many answers arrive, on the
# running program: a copy of the default world in which Gate IPC 1 holds
# that many recordings of three seconds today (20,000 unless told; its
# all-day recording taken out), one every 4 s, or as often as a day holds
# them (a second apart at most: 60,000 overlap).
# The program runs on a private Xvfb display with openbox; the script logs in,
# opens the playback window, expands Gate IPC 1 and selects its channel (the
# playback search), then on the Download page double-clicks the channel
# (the download search) the given number of times, each after selecting
# another device. The interface thread is pinged every 20 ms from outside
# (bench/XPing) during each search. Prints per search: pings, worst answer
# time, the longest gap between two answers and the longest hold of the
# thread (the longest run of pings each answered more than 20 ms late), and
# the longest pause between two pings sent (a loaded machine may hold the
# pinger itself, which lengthens the gap but not the hold). With a number of
# busy loops, that many shell loops spin at normal priority from the login to
# the end, a load of the script's own beside whatever else runs.
#
#   bench/record_search_gap.sh [build folder] [display number (default: a free one)] [download searches] [program]
#                              [recordings (default 20000)] [busy loops (default 0)]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xdisplay.sh
BUILD="${1:-build}"
DISPLAY_NUM="${2:-}"
ROUNDS="${3:-3}"
PROGRAM="${4:-$BUILD/bin/KavoVideoMonitor}"
RECORDINGS="${5:-20000}"
BUSY="${6:-0}"
for f in "$PROGRAM" "$BUILD/bench/XPing"; do
  [ -x "$f" ] || { echo "missing $f (configure with -DKAVO_BUILD_BENCH=ON and build)" >&2; exit 1; }
done
command -v openbox >/dev/null || { echo "openbox is needed for the window positions" >&2; exit 1; }
. bench/session.sh
BUSY_PIDS=()
stop_busy() {
  if [ ${#BUSY_PIDS[@]} -gt 0 ]; then kill "${BUSY_PIDS[@]}" 2>/dev/null || true; fi
  BUSY_PIDS=()
}
trap 'stop_busy; bench_cleanup' EXIT INT TERM
# A copy of the program folder, so the run's settings stay out of the build.
cp -a "$BUILD/bin" "$RUN/bin"
cp "$PROGRAM" "$RUN/bin/KavoVideoMonitor"
MIDNIGHT=$(date -d "today 00:00:00" +%s)
awk -v midnight="$MIDNIGHT" -v count="$RECORDINGS" '
  /<Daily Device="2001" Channel="-1"/ { next }
  { print }
  /<Recordings>/ {
    step = int(86000 / count)
    if (step > 4) step = 4
    if (step < 1) step = 1
    for (i = 0; i < count; i++) {
      s = midnight + step * i + 1
      # Timed recordings (kind 6, the default), unindented: 60,000 lines stay
      # within the largest world the program reads.
      printf "<Recording Device=\"2001\" Channel=\"0\" Start=\"%s\" End=\"%s\"/>\n",
        strftime("%Y-%m-%d %H:%M:%S", s), strftime("%Y-%m-%d %H:%M:%S", s + 3)
    }
  }' res/sim/world.xml >"$RUN/world.xml"

bench_display_with_wm 1600x900x24

(cd "$RUN/bin" && exec ./KavoVideoMonitor --world "$RUN/world.xml") >"$RUN/app.log" 2>&1 &
APP_PID=$!
window_named() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return; fi
    sleep 0.1
  done
  echo "no window named $1" >&2
  exit 1
}
# Clicks (or double-clicks with "2") at x, y of the window's top left corner.
click_in() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click --repeat "${4:-1}" --delay 80 1
}

LOGIN=$(window_named '^VLX480 VideoMonitor$')
sleep 1
click_in "$LOGIN" 158 127
xdotool key ctrl+a type admin
click_in "$LOGIN" 158 151
xdotool type admin
xdotool key Return
sleep 5
MAIN=$(window_named '^VLX480 VideoMonitor$')
# "Playback" of the bottom bar, then Gate IPC 1's button in the tree.
click_in "$MAIN" 188 723
sleep 3
PLAYBACK=$(window_named '^Playback$')
click_in "$PLAYBACK" 72 155
sleep 1
for _ in $(seq 1 "$BUSY"); do
  (while :; do :; done) &
  BUSY_PIDS+=($!)
done

# Pings for the seconds given while the action runs 1.5 s in; prints the figures.
timed() {
  local name="$1" seconds="$2"
  shift 2
  "$BUILD/bench/XPing" "$PLAYBACK" 20 "$seconds" "$RUN/pings.txt" >/dev/null 2>&1 &
  local ping=$!
  sleep 1.5
  "$@"
  wait "$ping" || true
  awk -v name="$name" '
    {
      n++
      if (sent != "" && $1 - sent > pause) pause = $1 - sent
      sent = $1
      if ($2 < 0) { lost++; next }
      if ($2 > worst) worst = $2
      at = $1 + $2
      if (prev != "" && at - prev > gap) gap = at - prev
      prev = at
      if ($2 > 20) {
        if (runStart == "") runStart = $1
        if (at - runStart > hold) hold = at - runStart
      } else runStart = ""
    }
    END {
      printf "%s: %d pings, %d unanswered, worst %.1f ms, longest gap %.1f ms, longest hold %.0f ms, longest pause of the pinger %.1f ms\n",
        name, n, lost, worst, gap, hold, pause
    }' "$RUN/pings.txt"
}
# Longer searches are pinged longer.
EXTRA=$((RECORDINGS / 6000))
echo "nproc $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg), busy loops of the script $BUSY"
# Selecting the channel searches its recordings.
timed "playback search of $RECORDINGS" $((10 + EXTRA)) click_in "$PLAYBACK" 152 171
# The Download page shows the tree scrolled to the selected channel.
click_in "$PLAYBACK" 183 15
sleep 4
for round in $(seq 1 "$ROUNDS"); do
  click_in "$PLAYBACK" 152 108
  sleep 2
  timed "download search of $RECORDINGS ($round)" $((8 + EXTRA)) click_in "$PLAYBACK" 152 91 2
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
