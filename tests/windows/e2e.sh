#!/usr/bin/env bash
# The Windows program as a person uses it, under Wine on a private X server, on a copy of the demo
# disc: the window and its first cover, the cover of the button pointed at, a click that starts a
# player (a recording one) with the movie's path as one argument; then the author's Add Movie and
# Save, whose catalogue must be byte for byte what the Linux program writes after the same steps.
#
#   e2e.sh WINE_RUN launcher.exe recording-player.exe LINUX_LAUNCHER DEMO_DISC
#
# E2E_KEEP_SHOTS=FOLDER keeps the screenshots.
set -euo pipefail
wine_run=$1
launcher=$(realpath "$2")
player=$(realpath "$3")
linux_launcher=$4
demo=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/make-disc.sh" # e2e_centre

[ -x "$linux_launcher" ] || e2e_fail "no Linux launcher at $linux_launcher to compare with (build it first)"
e2e_start_x
export WINEDEBUG=-all
# A Wine prefix of its own. The programs of one prefix share one Wine session, whose desktop is on
# the display of the program that started the session; the other Windows tests run beside this one
# without a display, and in their session no window would ever show.
export LAUNCHER_WINEPREFIX=${LAUNCHER_WINEPREFIX:-$(dirname "$launcher")/wine-x11}
# A session left from an earlier run would show its windows on that run's display.
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
# Qt reads this on Windows too, and the Windows program has only its own platform plugin.
unset QT_QPA_PLATFORM

# The disc: the demo disc with the recording player on it, a movie whose name holds a space, and
# a template that leaves the movie unquoted.
make_disc() {
  cp -r "$demo" "$1"
  mkdir "$1/Players"
  cp "$player" "$1/Players/record.exe"
  mv "$1/Movies/birthday.avi" "$1/Movies/birthday party.avi"
  sed -i -e 's/^Command=.*\r$/Command=Players\\record.exe\r/' -e 's/^Params=.*\r$/Params=-fs %s\r/' \
    -e 's/^Video=birthday.avi\r$/Video=birthday party.avi\r/' "$1/pelmo.ini"
}

shot() {
  e2e_screenshot "$E2E_TMP/$1.png"
  if [ -n "${E2E_KEEP_SHOTS:-}" ]; then
    mkdir -p "$E2E_KEEP_SHOTS" && cp "$E2E_TMP/$1.png" "$E2E_KEEP_SHOTS/"
  fi
}

# The mean colour of a cover picture: the stretched picture in the cover area has about the same.
cover_colour() {
  convert "$1" -format "%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]\n" info:
}

# wait_cover ORIGIN_X ORIGIN_Y PICTURE NAME: waits (20 s at most) until the cover area shows the
# picture, told by its mean colour (the demo covers are not of one colour), and keeps the shot.
wait_cover() {
  local want mean
  want=$(cover_colour "$3")
  for _ in $(seq 40); do
    shot "$4"
    mean=$(e2e_mean "$E2E_TMP/$4.png" $(($1 + 60)) $(($2 + 70)) 320 470)
    e2e_colour_near "$mean" "$want" 20 && return 0
    sleep 0.5
  done
  e2e_fail "$4: the cover area's colour is $mean, not the picture's $want"
}

wait_ended() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# --- play mode ------------------------------------------------------------------------------
disc=$E2E_TMP/disc
make_disc "$disc"
cd "$disc"
e2e_spawn "$wine_run" "$launcher"
wid=$(e2e_wait_window "^Tamble's DVD Video Launcher$" 90) || e2e_fail "no launcher window"
read -r ox oy < <(e2e_window_origin "$wid")
read -r width height < <(e2e_window_size "$wid")
[ "$width $height" = "627 718" ] || e2e_fail "window is $width by $height"

wait_cover "$ox" "$oy" "$disc/Images/cover1.jpg" play-start

read -r bx by < <(e2e_centre "$ox" "$oy" 404 144 173 37) # Button3
e2e_move $((bx - 20)) "$by"
e2e_move "$bx" "$by"
wait_cover "$ox" "$oy" "$disc/Images/COVER3.JPG" play-third

e2e_click $(e2e_centre "$ox" "$oy" 404 104 173 37) # Button2: "birthday party.avi"
for _ in $(seq 100); do [ -s played.txt ] && break; sleep 0.1; done
[ -s played.txt ] || e2e_fail "the player was not started"
mapfile -t played <played.txt
[ "${#played[@]}" -eq 3 ] || e2e_fail "the player got $((${#played[@]} - 1)) arguments: ${played[*]}"
[ "${played[0]}" = "-fs" ] || e2e_fail "first argument: ${played[0]}"
[ "${played[1]}" = 'movies\birthday party.avi' ] || e2e_fail "the movie argument: ${played[1]}"
case "${played[2]}" in
*\\disc) ;;
*) e2e_fail "the player started in ${played[2]}, not the disc folder" ;;
esac
rm played.txt

# --- edit mode: Add Movie, Save, Yes; the same on Linux ------------------------------------------
# $1: the disc folder, $2 ...: the program. Leaves the catalogue as saved.
add_and_save() {
  local folder=$1 pid wid ox oy
  shift
  (cd "$folder" && exec "$@" edit) >"$E2E_TMP/edit.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  wid=$(e2e_wait_window "Edit Mode" 90) || e2e_fail "no edit-mode window"
  read -r ox oy < <(e2e_window_origin "$wid")
  e2e_click $(e2e_centre "$ox" "$oy" 416 464 75 21) # "Add Movie"
  e2e_click $(e2e_centre "$ox" "$oy" 520 488 55 21) # "Save"
  e2e_wait_window "^Question$" 30 >/dev/null || e2e_fail "no question before saving"
  xdotool key Return # Yes is the default answer
  e2e_until 60 grep -q $'^Entries=6\r$' "$folder/pelmo.ini" || e2e_fail "$folder: nothing saved"
  e2e_click $(e2e_centre "$ox" "$oy" 404 512 173 41) # "Exit"
  wait_ended "$pid" || e2e_fail "the launcher did not end after Exit"
}

cd "$E2E_TMP"
make_disc windows-disc
make_disc linux-disc
add_and_save windows-disc "$wine_run" "$launcher"
shot edit-windows
add_and_save linux-disc env QT_QPA_PLATFORM=xcb "$linux_launcher"
cmp windows-disc/pelmo.ini linux-disc/pelmo.ini ||
  e2e_fail "the catalogues differ: $(diff <(cat -A windows-disc/pelmo.ini) <(cat -A linux-disc/pelmo.ini))"
grep -q $'^Entries=6\r$' windows-disc/pelmo.ini || e2e_fail "no sixth movie saved"
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
echo "e2e windows: ok"
