#!/usr/bin/env bash
# A viewer points at a movie and leaves with "Exit", in a desktop session: a real X server and a
# session bus, which Qt talks to. The program must end normally, and in the sanitizer build
# without any report (a leak inside a system library is suppressed by name in
# tests/sanitizers/lsan.supp, never by turning leak detection off).
set -euo pipefail
launcher=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"

e2e_start_x
disc=$E2E_TMP/disc
e2e_make_disc "$disc" player '%s'
cd "$disc"

e2e_spawn dbus-run-session -- "$launcher"
launcher_pid=$E2E_LAST_PID
wid=$(e2e_wait_window "Tamble's DVD Video Launcher")
read -r ox oy < <(e2e_window_origin "$wid")
e2e_move $(e2e_centre "$ox" "$oy" 404 104 173 37)               # over Button2
e2e_click $(e2e_centre "$ox" "$oy" 404 512 173 41)              # "Exit"
for _ in $(seq 100); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher_pid" 2>/dev/null && e2e_fail "the launcher did not end after Exit"
status=0
wait "$launcher_pid" || status=$?
log=$E2E_TMP/spawn-$launcher_pid.log
if grep -q -e 'Sanitizer' -e 'runtime error' "$log"; then
  cat "$log" >&2
  e2e_fail "the sanitizers reported something"
fi
[ "$status" -eq 0 ] || { cat "$log" >&2; e2e_fail "the launcher ended with status $status"; }
echo "e2e exit: ok"
