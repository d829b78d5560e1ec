#!/usr/bin/env bash
# Start-up of the launcher on a ten-movie disc, from process start to the first paint of its window,
# against its floor, a plain window with the same controls that decodes and draws the same first
# cover the same way, and a bare QApplication; whole processes side by side, offscreen and under a
# real X server (Xvfb). RUNS (default 30) rounds. Goal: the launcher at most 1.05 times the plain
# window, in instructions and in CPU time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/dev}")
launcher=$build/bench/bench_startup_launcher
bare=$build/bench/bench_startup_bare
plain=$build/bench/bench_startup_plain
runs=${RUNS:-30}

source "$top/tests/e2e/lib.sh"
source "$top/bench/ten-movie-disc.sh"
e2e_start_x                       # also makes E2E_TMP, removed on exit
disc=$E2E_TMP/disc
# The plain window shows the buttons the launcher shows and draws the cover it shows first.
bench_ten_movie_disc "$disc" xdg-open .sh
cd "$disc"

# Medians of CPU time and wall time over $runs interleaved rounds (bench/startup_times.py), then
# the instructions each program runs (callgrind: the same count on every run, whatever the load).
times() {
  /usr/bin/python3 "$top/bench/startup_times.py" "$runs" \
    launcher="$launcher" plain="$plain" bare="$bare"
}

instructions() {
  local name program
  declare -A counts
  for name in launcher plain bare; do
    program=${!name}
    valgrind --tool=callgrind --callgrind-out-file="$E2E_TMP/$name.out" "$program" >/dev/null 2>&1
    counts[$name]=$(grep -m1 '^summary:' "$E2E_TMP/$name.out" | awk '{print $2}')
    printf '%-10s %12s instructions\n' "$name" "${counts[$name]}"
  done
  awk -v l="${counts[launcher]}" -v p="${counts[plain]}" \
    'BEGIN { r = l / p; printf "launcher/plain %.3f (goal: at most 1.05: %s)\n", r, r <= 1.05 ? "met" : "not met" }'
}

echo "== offscreen, medians of $runs runs"
QT_QPA_PLATFORM=offscreen times
echo "== Xvfb, medians of $runs runs"
QT_QPA_PLATFORM=xcb times
if [ -z "${NO_CALLGRIND:-}" ]; then
  echo "== offscreen, instructions to the first paint"
  QT_QPA_PLATFORM=offscreen instructions
fi
