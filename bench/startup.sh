#!/usr/bin/env bash
# Start-up of the launcher on a ten-movie disc, from process start to the first paint of its window,
# against a bare QApplication that quits at once; timed as whole processes side by side by
# hyperfine, offscreen and under a real X server (Xvfb -noreset).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/dev}")
launcher=$build/bench/bench_startup_launcher
bare=$build/bench/bench_startup_bare
plain=$build/bench/bench_startup_plain
runs=${RUNS:-30}

source "$top/tests/e2e/lib.sh"
e2e_start_x                       # also makes E2E_TMP, removed on exit
disc=$E2E_TMP/disc
demo=$top/examples/demo-disc
mkdir -p "$disc/Images"
cp "$demo"/Images/* "$disc/Images/"
first_cover=$(ls "$disc/Images" | head -n 1)
{
  printf '[Global]\r\nEntries=10\r\nCommand=xdg-open\r\nParams=%%s\r\nCodecs=2\r\n'
  printf 'Codec0=DivX\r\nCodecExe0=divx.sh\r\nCodec1=Xvid\r\nCodecExe1=xvid.sh\r\n'
  for i in $(seq 1 10); do
    printf '[Section%d]\r\nTitle=Movie number %d\r\nJPG=%s\r\nVideo=film%d.avi\r\n' "$i" "$i" "$first_cover" "$i"
    printf 'Description=A description of movie %d\\nwith a second line\r\n' "$i"
  done
} >"$disc/pelmo.ini"
cd "$disc"

ratio() {  # prints mean(launcher) / mean(bare) from hyperfine's JSON
  /usr/bin/python3 - "$1" <<'PY'
import json, sys
launcher, bare, plain = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
print(f"launcher {launcher * 1000:.1f} ms, bare QApplication {bare * 1000:.1f} ms, "
      f"plain window with the same controls {plain * 1000:.1f} ms: "
      f"launcher/bare {launcher / bare:.2f}, plain/bare {plain / bare:.2f}")
PY
}

echo "== offscreen"
QT_QPA_PLATFORM=offscreen hyperfine -N --warmup 3 --runs "$runs" --export-json "$disc/off.json" \
  "$launcher" "$bare" "$plain" >/dev/null 2>&1
echo "offscreen: $(ratio "$disc/off.json")"

QT_QPA_PLATFORM=xcb hyperfine -N --warmup 3 --runs "$runs" --export-json "$disc/x.json" \
  "$launcher" "$bare" "$plain" >/dev/null 2>&1
echo "Xvfb: $(ratio "$disc/x.json")"
