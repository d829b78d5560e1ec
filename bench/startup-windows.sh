#!/usr/bin/env bash
# Start-up of the Windows program under Wine on a ten-movie disc, from process start to the first
# paint of its window, against a bare QApplication built the same way (static, size-optimised)
# that quits at once; timed as whole processes side by side by hyperfine under Xvfb. Wine's own
# start is part of both. The programs come from build/windows (make bench-windows builds them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/windows}")
launcher=$build/bench_startup_launcher.exe
bare=$build/bench_startup_bare.exe
wine_run=$top/tests/windows/wine-run
runs=${RUNS:-20}

source "$top/tests/e2e/lib.sh"
e2e_start_x
# Qt reads this on Windows too, and the Windows program has only its own platform plugin.
unset QT_QPA_PLATFORM
disc=$E2E_TMP/disc
mkdir -p "$disc/Images"
cp "$top"/examples/demo-disc/Images/* "$disc/Images/"
first_cover=$(ls "$disc/Images" | head -n 1)
{
  printf '[Global]\r\nEntries=10\r\nCommand=notepad\r\nParams=%%s\r\nCodecs=2\r\n'
  printf 'Codec0=DivX\r\nCodecExe0=divx.exe\r\nCodec1=Xvid\r\nCodecExe1=xvid.exe\r\n'
  for i in $(seq 1 10); do
    printf '[Section%d]\r\nTitle=Movie number %d\r\nJPG=%s\r\nVideo=film%d.avi\r\n' "$i" "$i" "$first_cover" "$i"
    printf 'Description=A description of movie %d\\nwith a second line\r\n' "$i"
  done
} >"$disc/pelmo.ini"
cd "$disc"
export WINEDEBUG=-all
# A running Wine server, as on a desktop where Wine already runs; every run then pays the same.
"$wine_run" "$bare"

hyperfine -N --warmup 3 --runs "$runs" --export-json "$disc/wine.json" \
  "$wine_run $launcher" "$wine_run $bare" >/dev/null 2>&1
/usr/bin/python3 - "$disc/wine.json" "$launcher" <<'PY'
import json, os, sys
launcher, bare = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
print(f"Wine in Xvfb: launcher to first paint {launcher * 1000:.0f} ms, bare QApplication {bare * 1000:.0f} ms, "
      f"launcher/bare {launcher / bare:.2f}")
PY
ls -l "$build/launcher.exe" | awk '{printf "launcher.exe: %.1f MB\n", $5 / 1048576}'
