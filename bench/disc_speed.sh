#!/usr/bin/env bash
# Start-up of the disc programs read from a disc at the speed of an optical drive: each program
# lies on a ten-movie disc, mounted read-only through a throttled file system (disc_speed_fs.py:
# transfer time at the drive's rate and a seek time for every jump), and is timed from its start to
# the first paint of its window with the first cover drawn (disc_speed_times.py, seen on Xvfb from
# outside). The same program from a local folder is the floor. RUNS (default 5) runs each.
#
# LINUX_PROGRAM (default build/linux-disc/launcher-linux) and WINDOWS_PROGRAM (default
# build/windows/launcher.exe) name the programs; a missing one is skipped. The Windows program runs
# under Wine in LAUNCHER_WINEPREFIX (default wine-x11 beside it, as bench/startup_windows.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux_program=${LINUX_PROGRAM:-$top/build/linux-disc/launcher-linux}
windows_program=${WINDOWS_PROGRAM:-$top/build/windows/launcher.exe}
runs=${RUNS:-5}
python=/usr/bin/python3
times=$top/bench/disc_speed_times.py
wine_run=$top/tests/windows/wine-run

# name: bytes per second, milliseconds per seek
declare -A profiles=([cd]="3600000 140" [dvd]="10000000 160")

# Without a file system in user space, or our Python modules (scripts/install-deps), there is no disc
# to read from.
if ! command -v fusermount3 >/dev/null || [ ! -c /dev/fuse ]; then
  echo "disc speed: skipped, no FUSE here (fusermount3 and /dev/fuse)"
  exit 0
fi
if ! "$python" -c 'import pyfuse3, Xlib' 2>/dev/null; then
  echo "disc speed: skipped, python3-pyfuse3 or python3-xlib is missing (scripts/install-deps)"
  exit 0
fi

source "$top/tests/e2e/lib.sh"
e2e_start_x # also makes E2E_TMP, removed on exit
mnt=$E2E_TMP/mnt
figures=$E2E_TMP/figures.json
results=$E2E_TMP/results.tsv
export DISC_SPEED_LOG=$E2E_TMP/programs.log
mkdir "$mnt"
: >"$results"
fs_pid=""
wine_prefix=""

mounted() {
  awk -v m="$mnt" '$2 == m { found = 1 } END { exit !found }' /proc/self/mounts
}

# Takes the disc away and waits for its file system to end, which writes its figures then.
unmount_disc() {
  local tries
  [ -n "$fs_pid" ] || return 0
  for ((tries = 0; tries < 50; tries++)); do
    mounted || break
    fusermount3 -u "$mnt" 2>/dev/null && break
    sleep 0.1
  done
  if mounted; then
    echo "disc_speed: $mnt still busy, detached lazily" >&2
    fusermount3 -uz "$mnt" 2>/dev/null || true
  fi
  e2e_reap "$fs_pid" 50
  fs_pid=""
}

# mount_disc FOLDER PROFILE: a fresh mount for every run, so that nothing read before is cached.
mount_disc() {
  local tries
  rm -f "$figures"
  # shellcheck disable=SC2086 # the profile is two numbers
  "$python" "$top/bench/disc_speed_fs.py" "$1" "$mnt" ${profiles[$2]} "$figures" \
    >>"$E2E_TMP/fs.log" 2>&1 &
  fs_pid=$!
  for ((tries = 0; tries < 100; tries++)); do
    mounted && return 0
    _e2e_running "$fs_pid" || break
    sleep 0.05
  done
  cat "$E2E_TMP/fs.log" >&2
  e2e_fail "the throttled disc could not be mounted on $mnt"
}

cleanup() {
  unmount_disc
  if [ -n "$wine_prefix" ]; then
    "$wine_run" --stop "$wine_prefix"
  fi
  _e2e_cleanup
}
trap cleanup EXIT

# make_disc FOLDER PROGRAM NAME COMMAND EXTENSION: a disc with the program under NAME in its root
# and ten movies on the demo disc's covers, as bench/startup.sh makes it.
make_disc() {
  local disc=$1 first_cover i
  mkdir -p "$disc/Images"
  cp "$top"/examples/demo-disc/Images/* "$disc/Images/"
  cp "$2" "$disc/$3"
  first_cover=$(LC_ALL=C ls "$disc/Images" | head -n 1)
  {
    printf '[Global]\r\nEntries=10\r\nCommand=%s\r\nParams=%%s\r\nCodecs=2\r\n' "$4"
    printf 'Codec0=DivX\r\nCodecExe0=divx.%s\r\nCodec1=Xvid\r\nCodecExe1=xvid.%s\r\n' "$5" "$5"
    for i in $(seq 1 10); do
      printf '[Section%d]\r\nTitle=Movie number %d\r\nJPG=%s\r\nVideo=film%d.avi\r\n' "$i" "$i" "$first_cover" "$i"
      printf 'Description=A description of movie %d\\nwith a second line\r\n' "$i"
    done
  } >"$disc/pelmo.ini"
}

# one_run NAME SIZE DISC PROFILE COMMAND...: one timed run from the local disc folder ("local") or
# from the disc mounted at a drive's speed; its figures go to the results.
one_run() {
  local name=$1 size=$2 disc=$3 profile=$4 ms read seeks
  shift 4
  : >"$DISC_SPEED_LOG"
  if [ "$profile" = local ]; then
    ms=$("$python" "$times" time "$E2E_TMP/$name.cover.json" "$disc" -- "$@") || return 1
    printf '%s\t%s\tlocal\t%s\t-\t-\n' "$name" "$size" "$ms" >>"$results"
    return 0
  fi
  mount_disc "$disc" "$profile"
  ms=$("$python" "$times" time "$E2E_TMP/$name.cover.json" "$mnt" -- "$@") || ms=""
  unmount_disc
  [ -n "$ms" ] || return 1
  read -r read seeks < <("$python" -c 'import json, sys
f = json.load(open(sys.argv[1]))
print(f["bytes"], f["seeks"])' "$figures")
  [ -n "$seeks" ] || return 1
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$size" "$profile" "$ms" "$read" "$seeks" >>"$results"
}

# bench NAME SIZE DISC COMMAND...: the program from the local disc folder, then from the disc
# mounted at each drive's speed, RUNS times each. The untimed first run from the local folder
# warms the file cache and keeps the cover the timed runs wait for. Wine fails to start a program
# now and then; a failed run is told and made again, up to twice in all.
bench() {
  local name=$1 size=$2 disc=$3 profile run failures=0
  shift 3
  : >"$DISC_SPEED_LOG"
  if ! "$python" "$times" reference "$E2E_TMP/$name.cover.json" "$disc" -- "$@"; then
    echo "$name: skipped, it showed no cover; the end of its output:"
    tail -n 5 "$DISC_SPEED_LOG"
    return 0
  fi
  for profile in local cd dvd; do
    for ((run = 0; run < runs; run++)); do
      one_run "$name" "$size" "$disc" "$profile" "$@" && continue
      echo "$name: a run from the $profile disc failed; the end of its output:"
      tail -n 5 "$DISC_SPEED_LOG"
      if ((++failures > 2)); then
        echo "$name: given up after $failures failed runs"
        return 0
      fi
      run=$((run - 1))
    done
  done
}

if [ -f "$linux_program" ]; then
  make_disc "$E2E_TMP/linux-disc" "$linux_program" launcher-linux xdg-open sh
  # As Linux desktops start it (GNOME: "sh autorun.sh"), and as a viewer starts it by hand.
  cp "$top/resources/autorun.sh" "$E2E_TMP/linux-disc/autorun.sh"
  bench autorun.sh "$(stat -c %s "$linux_program")" "$E2E_TMP/linux-disc" sh ./autorun.sh
  bench launcher-linux "$(stat -c %s "$linux_program")" "$E2E_TMP/linux-disc" ./launcher-linux
else
  echo "launcher-linux: skipped, no program at $linux_program (LINUX_PROGRAM names another)"
fi

if [ ! -f "$windows_program" ]; then
  echo "launcher.exe: skipped, no program at $windows_program (WINDOWS_PROGRAM names another)"
elif ! [ -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null; then
  echo "launcher.exe: skipped, Wine is not installed (scripts/install-deps)"
else
  export WINEDEBUG=-all
  # The end-to-end test's Wine prefix, whose session has its desktop on an X display.
  export LAUNCHER_WINEPREFIX=${LAUNCHER_WINEPREFIX:-$(dirname "$(realpath "$windows_program")")/wine-x11}
  wine_prefix=$LAUNCHER_WINEPREFIX
  # A session left from an earlier run would show its windows on that run's display. The untimed
  # first run then starts the session and its lasting server, as on a desktop where Wine already
  # runs, and every timed run pays the same.
  "$wine_run" --stop "$wine_prefix"
  make_disc "$E2E_TMP/windows-disc" "$windows_program" launcher.exe notepad exe
  # Qt reads QT_QPA_PLATFORM on Windows too, and the Windows program has only its own plugin.
  bench launcher.exe "$(stat -c %s "$windows_program")" "$E2E_TMP/windows-disc" \
    env -u QT_QPA_PLATFORM "$wine_run" ./launcher.exe
fi

echo "== first paint, $runs runs each: 24x CD ${profiles[cd]% *} B/s and ${profiles[cd]#* } ms a seek," \
  "16x DVD ${profiles[dvd]% *} B/s and ${profiles[dvd]#* } ms a seek"
"$python" "$times" report "$results"
