#!/usr/bin/env bash
# A new author's disc made without a terminal: a video and a cover picked with the editor's "..."
# buttons in the real file dialogs, from a folder outside the disc, come into the disc's Movies
# folder and its pictures' folder (as the disc spells it); the catalogue names them bare. Then a
# viewer's player that refuses its arguments and ends at once: the viewer is told, in a box.
set -euo pipefail
launcher=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"

e2e_start_x
disc=$E2E_TMP/new-disc
elsewhere="$E2E_TMP/home videos"
# The pictures' folder spelled as a disc copied from elsewhere may spell it.
mkdir -p "$disc/images" "$elsewhere"
printf 'the lake in July\n' >"$elsewhere/Lake.mp4"
convert -size 120x170 xc:rgb\(30,90,160\) -quality 95 "$elsewhere/Lake cover.jpg"
cd "$disc"

e2e_spawn "$launcher" edit
launcher_pid=$E2E_LAST_PID
wid=$(e2e_wait_window "Tamble's DVD Video Launcher - Edit Mode")
read -r ox oy < <(e2e_window_origin "$wid")
e2e_click $(e2e_centre "$ox" "$oy" 416 464 75 21)            # "Add Movie"
e2e_click $(e2e_centre "$ox" "$oy" 404 64 173 37)            # Button1: edits the new movie
editor=$(e2e_wait_window "^Edit Media Title$") || e2e_fail "no editor"
e2e_wait_focus "$editor" || e2e_fail "the editor did not get the keyboard"
read -r ex ey < <(e2e_window_origin "$editor")
xdotool type --delay 20 "Summer at the Lake"                 # the title has the focus
e2e_click $((ex + 348 + 8)) $((ey + 52 + 10))                # "..." of the video
e2e_pick_file "^Open$" "$elsewhere/Lake.mp4"
e2e_until 30 cmp -s "$elsewhere/Lake.mp4" "$disc/Movies/Lake.mp4" ||
  e2e_fail "the video was not brought into the disc: $(ls -la "$disc" "$disc/Movies" 2>&1)"
e2e_click $((ex + 348 + 8)) $((ey + 28 + 10))                # "..." of the cover
e2e_pick_file "^Select JPG-File for Cover-Display" "$elsewhere/Lake cover.jpg"
e2e_until 30 cmp -s "$elsewhere/Lake cover.jpg" "$disc/images/Lake cover.jpg" ||
  e2e_fail "the cover was not brought into the disc: $(ls -laR "$disc" 2>&1)"
[ ! -e "$disc/Images" ] || e2e_fail "a second pictures' folder was made: $(ls "$disc")"
e2e_click $((ex + 212 + 37)) $((ey + 180 + 12))              # "Ok"
e2e_click $(e2e_centre "$ox" "$oy" 520 488 55 21)            # "Save"
question=$(e2e_wait_window "^Question$") || e2e_fail "no question before saving"
e2e_wait_focus "$question" || e2e_fail "the question did not get the keyboard"
xdotool key Return
e2e_until 30 grep -qs $'^Video=Lake.mp4\r$' pelmo.ini || e2e_fail "the catalogue holds: $(cat pelmo.ini)"
grep -q $'^Title=Summer at the Lake\r$' pelmo.ini || e2e_fail "the catalogue holds: $(cat pelmo.ini)"
grep -q $'^JPG=Lake cover.jpg\r$' pelmo.ini || e2e_fail "the catalogue holds: $(cat pelmo.ini)"
[ "$(LC_ALL=C ls "$elsewhere")" = $'Lake cover.jpg\nLake.mp4' ] ||
  e2e_fail "the picked folder changed: $(ls "$elsewhere")"
e2e_click $(e2e_centre "$ox" "$oy" 404 512 173 41)           # "Exit"
for _ in $(seq 50); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher_pid" 2>/dev/null && e2e_fail "the launcher did not end after Exit"

# The viewer: a player that refuses its arguments, says why and ends at once.
cat >"$disc/refuse.sh" <<PLAYER
#!/bin/sh
touch "$E2E_TMP/player-ran"
echo "Error parsing option title (option not found)" >&2
exit 1
PLAYER
chmod +x "$disc/refuse.sh"
sed -i 's/^Command=.*\r$/Command=.\/refuse.sh\r/; s/^Params=.*\r$/Params=--title "My film" %s\r/' pelmo.ini
e2e_spawn "$launcher"
wid=$(e2e_wait_window "Tamble's DVD Video Launcher")
read -r ox oy < <(e2e_window_origin "$wid")
e2e_click $(e2e_centre "$ox" "$oy" 404 64 173 37)            # Button1 plays
e2e_wait_window "^Error excuting$" 15 >/dev/null || e2e_fail "the player's failure was not shown"
[ -e "$E2E_TMP/player-ran" ] || e2e_fail "the player was not started"
echo "e2e author-files: ok"
