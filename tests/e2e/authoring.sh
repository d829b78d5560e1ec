#!/usr/bin/env bash
# The disc author adds a movie and saves, answering the real question box; then a viewer clicks a
# movie and the player (a small recording script) gets the movie's path.
set -euo pipefail
launcher=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"

e2e_start_x
disc=$E2E_TMP/disc
record=$E2E_TMP/player-arguments
cat >"$E2E_TMP/player" <<PLAYER
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done >"$record"
pwd >>"$record"
PLAYER
chmod +x "$E2E_TMP/player"
e2e_make_disc "$disc" "$E2E_TMP/player" '-fs "%s"'
cd "$disc"

# Edit mode: add a fifth movie, save, answer Yes.
e2e_spawn "$launcher" edit
launcher_pid=$E2E_LAST_PID
wid=$(e2e_wait_window "Tamble's DVD Video Launcher - Edit Mode")
read -r ox oy < <(e2e_window_origin "$wid")
read -r bx by < <(e2e_centre "$ox" "$oy" 404 224 173 37)     # Button5, hidden so far
e2e_screenshot "$E2E_TMP/before.png"
before=$(e2e_pixel "$E2E_TMP/before.png" "$bx" "$by")
e2e_click $(e2e_centre "$ox" "$oy" 416 464 75 21)            # "Add Movie"
e2e_screenshot "$E2E_TMP/added.png"
after=$(e2e_pixel "$E2E_TMP/added.png" "$bx" "$by")
e2e_colour_near "$before" "$after" 10 && e2e_fail "no fifth movie button appeared ($after)"

e2e_click $(e2e_centre "$ox" "$oy" 520 488 55 21)            # "Save"
question=$(e2e_wait_window "^Question$") || e2e_fail "no question before saving"
e2e_wait_focus "$question" || e2e_fail "the question did not get the keyboard"
xdotool key Return                                            # Yes is the default answer
e2e_until 30 grep -q $'^Entries=5\r$' pelmo.ini ||
  e2e_fail "the catalogue holds: $(head -3 pelmo.ini)"
grep -q $'^\\[Section5\\]\r$' pelmo.ini || e2e_fail "no section for the new movie"

# After the save, closing asks nothing.
e2e_click $(e2e_centre "$ox" "$oy" 404 512 173 41)           # "Exit"
for _ in $(seq 50); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher_pid" 2>/dev/null && e2e_fail "the launcher did not end after Exit"

# Play mode: the second movie starts the player with its path.
e2e_spawn "$launcher"
wid=$(e2e_wait_window "Tamble's DVD Video Launcher")
read -r ox oy < <(e2e_window_origin "$wid")
e2e_click $(e2e_centre "$ox" "$oy" 404 104 173 37)           # Button2
for _ in $(seq 50); do [ -s "$record" ] && break; sleep 0.1; done
[ -s "$record" ] || e2e_fail "the player was not started"
expected=$(printf '%s\n' -fs Movies/film2.avi "$disc")   # the folder as the disc spells it
[ "$(cat "$record")" = "$expected" ] || e2e_fail "the player got: $(cat "$record")"
echo "e2e authoring: ok"
