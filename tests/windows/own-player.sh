#!/usr/bin/env bash
# The viewer's own player of the Windows program, under Wine on a private X server: a disc whose
# player is not set ("Command=0") has each movie opened by the shell's "open", which hands it to the
# program the viewer's system names for its kind of file; a movie that Windows would run (by its
# name, or a program whatever its name, which Wine runs) is refused in a box and not run; a movie no
# program opens is told in a box.
#
#   own-player.sh WINE_RUN launcher.exe recording-player.exe shell-helper.exe
set -euo pipefail
wine_run=$(realpath "$1")
launcher=$(realpath "$2")
player=$(realpath "$3")
helper=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/make-disc.sh" # e2e_centre

e2e_start_x
export WINEDEBUG=-all
# The prefix that shows windows (see e2e.sh); a session left from an earlier run would show its
# windows on that run's display.
export LAUNCHER_WINEPREFIX=${LAUNCHER_WINEPREFIX:-$(dirname "$launcher")/wine-x11}
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
unset QT_QPA_PLATFORM

windows_path() {
  local path=$1
  echo "Z:${path//\//\\}"
}

# The viewer's system: a video player registered for the made-up kind of file ".lmov", as a
# player's installer registers it (in the classes of the machine: Wine's HKEY_CLASSES_ROOT holds
# no user's own classes).
viewer=$E2E_TMP/viewer
mkdir -p "$viewer"
cp "$player" "$viewer/video-player.exe"
"$wine_run" reg add 'HKCR\.lmov' /ve /d LauncherTest.Movie /f >/dev/null
"$wine_run" reg add 'HKCR\LauncherTest.Movie\shell\open\command' /ve \
  /d "\"$(windows_path "$viewer/video-player.exe")\" \"%1\"" /f >/dev/null

# The disc: no player; a movie of the registered kind, then what Windows runs, named as it is or
# disguised as a movie. Each of those, when run, leaves a file in the disc folder.
disc=$E2E_TMP/disc
mkdir -p "$disc/Movies" "$disc/Images"
printf 'a film\n' >"$disc/Movies/Summer Film.lmov"
cp "$player" "$disc/Movies/run-me.exe"
printf '@echo ran>ran-bat.txt\r\n' >"$disc/Movies/run-me.bat"
printf '@echo ran>ran-cmd.txt\r\n' >"$disc/Movies/run-me.cmd"
"$wine_run" "$helper" shortcut "$(windows_path "$disc/Movies/run-me.lnk")" \
  "$(windows_path "$viewer/video-player.exe")"
[ -s "$disc/Movies/run-me.lnk" ] || e2e_fail "no shortcut made"
cp "$player" "$disc/Movies/disguised.lmov"
# And a movie of a kind no program of the viewer's opens.
printf 'a film\n' >"$disc/Movies/notes.zzz"
movies=("Summer Film.lmov" run-me.exe run-me.bat run-me.cmd run-me.lnk disguised.lmov notes.zzz)
{
  printf '[Global]\r\nEntries=%d\r\nCommand=0\r\nParams=%%s\r\nCodecs=0\r\n' "${#movies[@]}"
  for i in "${!movies[@]}"; do
    printf '[Section%d]\r\nTitle=Movie %d\r\nJPG=\r\nVideo=%s\r\n' $((i + 1)) $((i + 1)) "${movies[i]}"
  done
} >"$disc/pelmo.ini"

cd "$disc"
e2e_spawn "$wine_run" "$launcher"
wid=$(e2e_wait_window "^Tamble's DVD Video Launcher$" 90) || e2e_fail "no launcher window"
read -r ox oy < <(e2e_window_origin "$wid")

# click N: clicks movie button N (from 1).
click() { e2e_click $(e2e_centre "$ox" "$oy" 404 $((64 + 40 * ($1 - 1))) 173 37); }

# play N: clicks movie button N and checks that the registered player got the movie, by its full
# path, as its one argument, and started in the disc folder.
play() {
  local -a played
  local want
  click "$1"
  for _ in $(seq 100); do [ -s played.txt ] && break; sleep 0.1; done
  [ -s played.txt ] || e2e_fail "movie $1: the registered player was not started"
  mapfile -t played <played.txt
  rm played.txt
  [ "${#played[@]}" -eq 2 ] || e2e_fail "movie $1: the player got: ${played[*]}"
  # The disc's own letter case: Windows names are of any case.
  want=$(windows_path "$disc/Movies/Summer Film.lmov")
  [ "${played[0],,}" = "${want,,}" ] ||
    e2e_fail "movie $1: the player got ${played[0]}"
  [ "${played[1]}" = "$(windows_path "$disc")" ] || e2e_fail "movie $1: the player started in ${played[1]}"
}

play 1
for n in 2 3 4 5 6; do
  click "$n"
  said=$("$wine_run" "$helper" box-text "Error excuting") || e2e_fail "movie $n: no box"
  [ "$said" = "movies\\${movies[n - 1]}"$'\n'"A program, not a movie: it is not started" ] ||
    e2e_fail "movie $n: the box says: $said"
done
click 7
said=$("$wine_run" "$helper" box-text "Error excuting") || e2e_fail "movie 7: no box"
[ "$said" = 'movies\notes.zzz'$'\n''No program on this computer opens this file (.zzz)' ] ||
  e2e_fail "movie 7: the box says: $said"
# What ran would have written its file by the time the player of a later click has.
play 1
leftovers=$(ls "$disc" | grep -v -x -e Movies -e Images -e pelmo.ini || true)
[ -z "$leftovers" ] || e2e_fail "a refused movie ran: $leftovers"
# The prefix is shared with the other Windows walks: the made-up kind goes with this test's player.
"$wine_run" reg delete 'HKCR\.lmov' /f >/dev/null
"$wine_run" reg delete 'HKCR\LauncherTest.Movie' /f >/dev/null
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
echo "e2e windows own player: ok"
