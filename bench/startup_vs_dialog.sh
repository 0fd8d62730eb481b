#!/usr/bin/env bash
# Start-up to the login window against a bare Qt dialog, side by side: each
# is started in turn on a private Xvfb display and timed until its window is
# visible, then closed. The program is started as scripts/run starts it (the
# environment of scripts/launch-env.sh: the allocator's large pages set
# before the start), once more without that setting, as a desktop's
# autostart entry starts it (it then restarts itself to set it), and once with
# large pages refused (glibc.malloc.hugetlb=0: no restart, no large pages), the
# start-up the program would have without them. Prints the median of each and
# the ratios, and the fastest run of each (the least disturbed on a loaded
# machine).
#
#   bench/startup_vs_dialog.sh [build folder] [display number (default: a free one)] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xdisplay.sh
BUILD="${1:-build}"
DISPLAY_NUM="${2:-}"
RUNS="${3:-7}"
PROGRAM="$PWD/$BUILD/bin/KavoVideoMonitor"
DIALOG="$PWD/$BUILD/bench/BareDialog"
for f in "$PROGRAM" "$DIALOG"; do
  [ -x "$f" ] || { echo "missing $f (configure with -DKAVO_BUILD_BENCH=ON and build)" >&2; exit 1; }
done

XVFB_PID=""
trap 'kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null; rm -f "${ERRORS:-}"' EXIT
xdisplay_start_xvfb 1600x1000x24 "$DISPLAY_NUM"
export DISPLAY=":$DISPLAY_NUM"
ERRORS=$(mktemp)

# Seconds from the start of the command until a visible window has the title.
time_to_window() {
  local title="$1"; shift
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$ERRORS" &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$* ended before its window showed: $(tail -n 1 "$ERRORS")" >&2
      echo "failed"
      return
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

# The median of the runs that showed their window.
median() { grep -v failed | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The fastest of them: on a loaded machine the least disturbed run.
fastest() { grep -v failed | sort -n | head -n 1; }

LAUNCHED=$(. scripts/launch-env.sh && printf '%s' "$GLIBC_TUNABLES")
echo "nproc $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg)"
program_times=()
direct_times=()
small_times=()
dialog_times=()
for _ in $(seq 1 "$RUNS"); do
  dialog_times+=("$(time_to_window '^Bare dialog$' "$DIALOG")")
  program_times+=("$(time_to_window '^VLX480 VideoMonitor$' env GLIBC_TUNABLES="$LAUNCHED" "$PROGRAM")")
  direct_times+=("$(time_to_window '^VLX480 VideoMonitor$' env -u GLIBC_TUNABLES "$PROGRAM")")
  small_times+=("$(time_to_window '^VLX480 VideoMonitor$' env GLIBC_TUNABLES=glibc.malloc.hugetlb=0 "$PROGRAM")")
done
program=$(printf '%s\n' "${program_times[@]}" | median)
direct=$(printf '%s\n' "${direct_times[@]}" | median)
small=$(printf '%s\n' "${small_times[@]}" | median)
dialog=$(printf '%s\n' "${dialog_times[@]}" | median)
echo "bare dialog:                  median ${dialog} s  (${dialog_times[*]})"
echo "login window, launched:       median ${program} s  (${program_times[*]})"
echo "login window, started direct: median ${direct} s  (${direct_times[*]})"
echo "login window, no large pages: median ${small} s  (${small_times[*]})"
awk -v p="$program" -v d="$dialog" 'BEGIN { printf "ratio, launched: %.2f (goal: at most 2)\n", p / d }'
awk -v p="$direct" -v d="$dialog" 'BEGIN { printf "ratio, started direct: %.2f\n", p / d }'
awk -v p="$small" -v d="$dialog" 'BEGIN { printf "ratio, no large pages: %.2f\n", p / d }'
program_min=$(printf '%s\n' "${program_times[@]}" | fastest)
direct_min=$(printf '%s\n' "${direct_times[@]}" | fastest)
small_min=$(printf '%s\n' "${small_times[@]}" | fastest)
dialog_min=$(printf '%s\n' "${dialog_times[@]}" | fastest)
awk -v p="$program_min" -v r="$direct_min" -v s="$small_min" -v d="$dialog_min" \
  'BEGIN { printf "fastest runs: launched %.3f s, started direct %.3f s, no large pages %.3f s, bare dialog %.3f s, ratios %.2f, %.2f and %.2f\n", p, r, s, d, p / d, r / d, s / d }'
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
