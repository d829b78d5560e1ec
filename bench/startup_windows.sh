#!/usr/bin/env bash
# Start-up of the Windows program under Wine on a ten-movie disc, from process start to the first
# paint of its window, against a plain window with the same controls that draws the same first
# cover and a bare QApplication that quits at once, all built the same way (static,
# size-optimised); timed as whole processes side by side by hyperfine under Xvfb. Each window program ends right after its first paint. Wine's own
# start is part of all three. The programs come from build/windows (make bench-windows builds
# them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/windows}")
launcher=$build/bench_startup_launcher.exe
plain=$build/bench_startup_plain.exe
bare=$build/bench_startup_bare.exe
wine_run=$top/tests/windows/wine-run
runs=${RUNS:-20}

source "$top/tests/e2e/lib.sh"
source "$top/bench/ten-movie-disc.sh"
e2e_start_x
# Qt reads this on Windows too, and the Windows program has only its own platform plugin.
unset QT_QPA_PLATFORM
disc=$E2E_TMP/disc
# The plain window shows the buttons the launcher shows and draws the cover it shows first.
bench_ten_movie_disc "$disc" notepad .exe
cd "$disc"
export WINEDEBUG=-all
# The end-to-end test's Wine prefix, whose session has its desktop on an X display
# (tests/windows/e2e.sh).
export LAUNCHER_WINEPREFIX=${LAUNCHER_WINEPREFIX:-$build/wine-x11}
# A session left from an earlier run would show its windows on that run's display.
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
# A running Wine server, as on a desktop where Wine already runs; every run then pays the same.
"$wine_run" "$bare"

hyperfine -N --warmup 3 --runs "$runs" --export-json "$disc/wine.json" \
  "$wine_run $launcher" "$wine_run $plain" "$wine_run $bare" >/dev/null 2>&1
/usr/bin/python3 - "$disc/wine.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print(f"Wine in Xvfb, {len(results[0]['times'])} runs: median wall ms, mean CPU ms of the Windows process")
for name, r in zip(("launcher", "plain", "bare"), results):
    print(f"  {name:9} wall {r['median'] * 1000:6.0f}   CPU {(r['user'] + r['system']) * 1000:6.0f}")
launcher, plain, bare = (r["median"] for r in results)
print(f"  launcher/plain {launcher / plain:.2f}, launcher/bare {launcher / bare:.2f} (wall)")
PY
stat -c %s "$build/launcher.exe" |
  awk '{printf "launcher.exe: %d bytes (%.2f MB, %.2f MiB)\n", $1, $1 / 1e6, $1 / 1048576}'
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
