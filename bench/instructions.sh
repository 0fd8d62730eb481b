#!/usr/bin/env bash
# Instructions of one iteration of each benchmark, counted by callgrind: unlike
# times they repeat on a loaded machine, so they show a path's growth with its
# work whatever else runs. Every benchmark matching the filter runs twice with
# one iteration, counted from the start of its timed loop to its end (set-up
# outside the loop is left out); the second run's count is printed, then the
# growth from each benchmark's smallest argument to its largest. Cache misses,
# which instructions leave out, show in the times only.
#
#   bench/instructions.sh build/bench/AlarmGridBench 'BM_TileBoard'
set -euo pipefail
BENCH="$1"
FILTER="${2:-.}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
# A program that restarts itself to ask for large pages would leave valgrind
# at the restart: the setting is given from the start instead.
case "${GLIBC_TUNABLES:-}" in
*glibc.malloc.hugetlb=*) ;;
*) export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" ;;
esac
valgrind --tool=callgrind --zero-before='*StartKeepRunning*' --dump-before='*FinishKeepRunning*' \
  --callgrind-out-file="$OUT/run" "$BENCH" --benchmark_filter="$FILTER" --benchmark_min_time=0 \
  --benchmark_repetitions=2 >"$OUT/names" 2>"$OUT/valgrind"
# Benchmark rows in run order, one per dump (colours taken out).
sed 's/\x1b\[[0-9;]*m//g' "$OUT/names" | grep -E '^BM_[^ ]* ' | grep -vE '_(mean|median|stddev|cv) ' |
  awk '{print $1}' >"$OUT/order"
dumps=$(ls "$OUT" | grep -c '^run\.')
for n in $(seq 1 "$dumps"); do
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$OUT/run.$n"
done >"$OUT/counts"
paste "$OUT/order" "$OUT/counts" | awk '
  { seen[$1]++; if (seen[$1] == 2) { count[$1] = $2; names[++n] = $1 } }
  END {
    for (i = 1; i <= n; i++) printf "  %-44s %14.0f instructions\n", names[i], count[names[i]]
    for (i = 1; i <= n; i++) {
      split(names[i], part, "/"); base = part[1]; arg = part[2]
      if (arg !~ /^[0-9]+$/) continue
      if (!(base in lo) || arg + 0 < lo[base] + 0) { lo[base] = arg; loCount[base] = count[names[i]] }
      if (!(base in hi) || arg + 0 > hi[base] + 0) { hi[base] = arg; hiCount[base] = count[names[i]] }
    }
    printf "Growth (instructions at the largest argument against the smallest):\n"
    for (base in lo) if (hi[base] != lo[base] && loCount[base] > 0)
      printf "  %-44s %s -> %s (%.0fx work): %6.2fx instructions\n", base, lo[base], hi[base],
             hi[base] / lo[base], hiCount[base] / loCount[base]
  }'
