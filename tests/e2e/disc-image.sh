#!/usr/bin/env bash
# A new author's whole walk in the window, without a terminal: a new folder, Init, three movies
# whose videos and covers lie in a folder of the author's outside the disc and come into it, Save,
# the check showing no problem, the image made with its progress shown, and the image read back
# holding every file of the folder.
#
#     disc-image.sh LAUNCHER DRAG-SOURCE [mouse|keyboard]
#
# mouse: the videos are dragged onto the window from a file manager's stand-in (DRAG-SOURCE), the
# covers onto each movie's editor, and the window's buttons are clicked; keyboard: the walk uses
# Tab, Space and Return only, and picks the files in the file dialogs by typing their paths.
set -euo pipefail
launcher=$(realpath "$1")
drag_source=$(realpath "$2")
mode=${3:-mouse}
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"     # e2e_centre

e2e_start_x

# The program with the two disc programs beside it, where Init finds them: stand-ins, a file for
# Windows and an x86-64 program for Linux.
bin=$E2E_TMP/bin
mkdir -p "$bin"
cp "$launcher" "$bin/launcher"
printf 'MZ stand-in for the Windows program\n' >"$bin/launcher.exe"
cp /bin/true "$bin/launcher-linux"
# The image goes to the home folder by default.
export HOME=$E2E_TMP/home
mkdir -p "$HOME"
# The file dialogs keep their history in the settings' folder: not beside the image.
export XDG_CONFIG_HOME=$E2E_TMP/config

disc="$E2E_TMP/My Disc"
mkdir "$disc"
cd "$disc"

e2e_spawn "$bin/launcher" edit
wid=$(e2e_wait_window "Tamble's DVD Video Launcher - Edit Mode")
read -r ox oy < <(e2e_window_origin "$wid")
# There is no window manager to give the window the keyboard, as a desktop does when it is new
# and when a dialog over it closes.
refocus() {
  sleep 0.3
  if [ "$mode" = keyboard ]; then xdotool windowfocus --sync "$wid"; sleep 0.2; fi
}
refocus

# key KEY [COUNT]: presses a key COUNT times, as a person does, one after another.
key() {
  local i
  for ((i = 0; i < ${2:-1}; i++)); do
    xdotool key "$1"
    sleep 0.05
  done
}

# button LEFT TOP WIDTH HEIGHT TABS: presses a button of the main window: a click, or TABS
# presses of Tab (negative: Shift+Tab) from the focused control and Space.
button() {
  if [ "$mode" = mouse ]; then
    e2e_click $(e2e_centre "$ox" "$oy" "$1" "$2" "$3" "$4")
  else
    if (($5 < 0)); then key shift+Tab $((-$5)); else key Tab "$5"; fi
    key space
  fi
}

# answer TITLE KEY: waits for a box or dialog and answers it with a key.
answer() {
  local box
  box=$(e2e_wait_window "$1") || e2e_fail "no window '$1'"
  e2e_wait_focus "$box" || e2e_fail "'$1' did not get the keyboard"
  key "$2"
}

# Init, in the new folder. With no movie, the focus starts on the description (Memo1): Add,
# Delete, Init follow.
button 404 488 59 21 3
answer "^Success$" Return
refocus
[ -f autorun.inf ] && [ -x launcher-linux ] && [ -f launcher.exe ] ||
  e2e_fail "Init left: $(ls)"

# The movies' files, in a folder of the author's outside the disc: one video large enough for its
# copy's and the image's progress to show.
elsewhere="$E2E_TMP/home videos"
mkdir -p "$elsewhere"
for i in 1 2 3; do
  convert -size 120x170 "xc:rgb($((i * 60)),40,40)" -quality 90 "$elsewhere/cover$i.jpg"
done
head -c 2000000 /dev/urandom >"$elsewhere/film1.avi"
head -c 3000000 /dev/urandom >"$elsewhere/film2.avi"
# (Not zeros, which the image writer skips over as holes.)
head -c 900M /dev/urandom >"$elsewhere/film3.avi"

# brought NAME FOLDER: waits until the file of the outside folder is whole in the disc's folder.
brought() {
  local size
  size=$(stat -c %s "$elsewhere/$1")
  for _ in $(seq 600); do
    [ "$(stat -c %s "$2/$1" 2>/dev/null)" = "$size" ] && cmp -s "$elsewhere/$1" "$2/$1" && return 0
    sleep 0.1
  done
  e2e_fail "$1 was not brought into $2: $(ls -la "$2")"
}

# editor_closed: waits until the movie's editor is gone.
editor_closed() {
  e2e_until 5 e2e_no_window "^Edit Media Title$" || e2e_fail "the editor stayed open"
}

if [ "$mode" = mouse ]; then
  # A file manager's windows to drag from, beside the launcher's: the three videos at once, then
  # each cover.
  e2e_spawn "$drag_source" 880 20 "$elsewhere/film1.avi" "$elsewhere/film2.avi" \
    "$elsewhere/film3.avi"
  videos_source=$E2E_LAST_PID
  e2e_wait_window "^Drag source$" >/dev/null || e2e_fail "no window to drag from"
  sleep 0.5
  e2e_drag 920 50 $((ox + 300)) $((oy + 300))
  for i in 1 2 3; do brought "film$i.avi" Movies; done
  # The file manager hears that its files were taken (the drop's answer reaches it in its turn).
  e2e_until 5 grep -qx copied "$E2E_TMP/spawn-$videos_source.log" ||
    e2e_fail "the drop was not taken"
  kill "$videos_source"
  for i in 1 2 3; do
    e2e_click $(e2e_centre "$ox" "$oy" 404 $((64 + 40 * (i - 1))) 173 37)
    editor=$(e2e_wait_window "^Edit Media Title$") || e2e_fail "no editor for movie $i"
    e2e_wait_focus "$editor" || e2e_fail "the editor did not get the keyboard"
    read -r ex ey < <(e2e_window_origin "$editor")
    # The title: the video's name, which the author changes.
    e2e_click $((ex + 80 + 140)) $((ey + 4 + 10))
    xdotool key ctrl+a type "Movie $i"
    e2e_spawn "$drag_source" 880 20 "$elsewhere/cover$i.jpg"
    cover_source=$E2E_LAST_PID
    e2e_wait_window "^Drag source$" >/dev/null || e2e_fail "no window to drag from"
    sleep 0.5
    # Onto the editor's own ground, left of the description (a text box takes a drop as text).
    e2e_drag 920 50 $((ex + 30)) $((ey + 140))
    brought "cover$i.jpg" Images
    kill "$cover_source"
    e2e_click $((ex + 212 + 37)) $((ey + 180 + 12))              # "Ok"
    editor_closed
  done
else
  # Three movies: Add Movie three times. The focus is on Init after its box; each Add focuses the
  # first movie's button, after which Add is (movies + 1) Tabs away.
  button 416 464 75 21 -2
  refocus
  button 416 464 75 21 2
  refocus
  button 416 464 75 21 3
  refocus
  # Each movie's editor: its title typed, its cover and video picked in the file dialogs from the
  # outside folder, then Ok. The editor's Tab order: title, cover, video, description, Ok, Cancel,
  # the cover's "...", the video's "...".
  for i in 1 2 3; do
    button 404 $((64 + 40 * (i - 1))) 173 37 $((i - 1))
    editor=$(e2e_wait_window "^Edit Media Title$") || e2e_fail "no editor for movie $i"
    e2e_wait_focus "$editor" || e2e_fail "the editor did not get the keyboard"
    xdotool key ctrl+a type "Movie $i"
    key Tab 6
    key space
    e2e_pick_file "^Select JPG-File for Cover-Display" "$elsewhere/cover$i.jpg"
    brought "cover$i.jpg" Images
    sleep 0.3
    xdotool windowfocus --sync "$editor"
    sleep 0.2
    key Tab
    key space
    e2e_pick_file "^Open$" "$elsewhere/film$i.avi"
    brought "film$i.avi" Movies
    sleep 0.3
    xdotool windowfocus --sync "$editor"
    sleep 0.2
    key shift+Tab 3
    key space
    editor_closed
    refocus
  done
fi

# Save, answered Yes: the check runs. The player stays a new disc's: each viewer's own player.
# The focus is on the first movie.
button 520 488 55 21 8
answer "^Question$" Return
# Save makes the catalogue safe on the disk before it is in place, which takes a while when the
# machine is busy writing (other tests' large files).
e2e_until 30 grep -qs $'^Entries=3\r$' pelmo.ini ||
  e2e_fail "the catalogue holds: $(head -3 pelmo.ini 2>&1)"
refocus

# Problems: the list is empty (the check of the same folder by launcher-check agrees).
button 404 696 66 17 2
list=$(e2e_wait_window "^Disc Check$") || e2e_fail "no list of problems"
e2e_wait_focus "$list" || e2e_fail "the list of problems did not get the keyboard"
read -r lx ly < <(e2e_window_origin "$list")
# The list's first row, where a problem would be: white, without a letter, once it is drawn.
row_is_empty() {
  e2e_screenshot "$E2E_TMP/problems.png"
  row=$(convert "$E2E_TMP/problems.png" -crop "400x14+$((lx + 14))+$((ly + 40))" +repage \
    -format "%[fx:minima.r*255]" info:)
  ((${row%.*} > 200))
}
e2e_until 5 row_is_empty || e2e_fail "the list shows a problem (darkest $row)"
key Escape
e2e_until 5 e2e_no_window "^Disc Check$" || e2e_fail "the list of problems stayed"
refocus

# Make Image: the image of "My Disc" in the home folder, named by its label.
button 508 696 69 17 1
dialog=$(e2e_wait_window "^Make Disc Image$") || e2e_fail "no image dialog"
e2e_wait_focus "$dialog" || e2e_fail "the image dialog did not get the keyboard"
read -r dx dy < <(e2e_window_origin "$dialog")
read -r dw _ < <(e2e_window_size "$dialog")
# The default button, Make Image, by Return; with the mouse, its button (the first of the row).
key Return
# The progress shows while the image is written: the bar's start filled, its end not yet.
image="$HOME/My Disc.iso"
shown=no
for _ in $(seq 300); do
  [ -f "$image" ] && break
  e2e_screenshot "$E2E_TMP/progress.png"
  # The bar's row, its first and its last tenth: a bar partly filled, or moving while the image
  # is read back, differs there.
  start=$(e2e_mean "$E2E_TMP/progress.png" $((dx + 20)) $((dy + 94)) $((dw / 10)) 4)
  end=$(e2e_mean "$E2E_TMP/progress.png" $((dx + dw * 8 / 10)) $((dy + 94)) $((dw / 10)) 4)
  e2e_colour_near "$start" "$end" 30 || shown=yes
done
for _ in $(seq 300); do [ -f "$image" ] && break; sleep 0.1; done
[ -f "$image" ] || e2e_fail "no image at $image: $(ls -a "$HOME")"
[ "$shown" = yes ] || e2e_fail "the progress was never seen"
sleep 1
leftovers=$(find "$HOME" -mindepth 1 ! -name "My Disc.iso")
[ -z "$leftovers" ] || e2e_fail "left beside the image: $leftovers"

# The image read back by another reader holds every file of the folder, byte for byte.
mkdir "$E2E_TMP/read-back"
bsdtar -xf "$image" -C "$E2E_TMP/read-back"
diff -r "$disc" "$E2E_TMP/read-back" || e2e_fail "the image differs from the folder"
echo "e2e disc image ($mode): ok"
