#!/usr/bin/env bash
# The window on the viewers' screens, under a window manager (openbox) with a 48-pixel panel at
# the bottom: at 1024x600, 1280x720, 1366x768 and 1920x1080, each at Qt's scale factors 1, 1.25,
# 1.5 and 2 (QT_SCALE_FACTOR, as a desktop's scale setting reaches Qt), and 3840x2160 at 2. Each
# time the window lies wholly in the free area, centred there, and looks like the design at 100 %
# brought to its size. At 1366x768 and 100 % the keyboard walks the movies and the cover follows.
set -euo pipefail
launcher=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"
source "$here/desktop.sh"

PANEL=48
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
disc=$E2E_TMP/disc
e2e_make_disc "$disc" xdg-open '%s'

# A screen of the size with openbox and the panel.
start_desktop() {
  E2E_SCREEN="${1}x24" e2e_start_x
  e2e_start_desktop "$PANEL"
}

# Starts the launcher at the scale factor; sets WID and the window's X Y W H once it has stopped
# moving (the window manager maps it where the program asked).
show_window() {
  local settled
  cd "$disc"
  e2e_spawn env QT_SCALE_FACTOR="$1" "$launcher"
  cd - >/dev/null
  settled=$(e2e_settled_window "Tamble's DVD Video Launcher") || e2e_fail "no launcher window"
  read -r WID X Y W H <<<"$settled"
}

# Keys go to the window with the focus, as a person's do: the window manager gives it the focus.
keys() {
  xdotool search --onlyvisible --name "Tamble's DVD Video Launcher" windowactivate --sync %1 2>/dev/null || true
  xdotool key "$@"
}

close_window() {
  keys Escape
  e2e_until 5 e2e_no_window "Tamble's DVD Video Launcher" || e2e_fail "Escape did not close the window"
}

# over_the_window: a box the window asks stands over the window's middle, where the window is, not
# where the window manager first put it. In edit mode, Delete Movie asks first.
over_the_window() {
  local settled author bx by bw bh dx dy
  cd "$disc"
  e2e_spawn "$launcher" edit
  author=$E2E_LAST_PID
  cd - >/dev/null
  settled=$(e2e_settled_window "Edit Mode") || e2e_fail "no edit-mode window"
  read -r WID X Y W H <<<"$settled"
  e2e_click $(e2e_centre "$X" "$Y" 494 464 75 21)              # "Delete Movie"
  settled=$(e2e_settled_window "^Question$") || e2e_fail "Delete Movie asked nothing"
  read -r _ bx by bw bh <<<"$settled"
  # Qt leaves room for a frame above and left of the box: its middle is a little up and left.
  dx=$((bx + bw / 2 - X - W / 2)) dy=$((by + bh / 2 - Y - H / 2))
  e2e_log "box at $bx,$by ($bw x $bh) over the window at $X,$Y ($W x $H)"
  ((dx >= -30 && dx <= 30 && dy >= -60 && dy <= 30)) ||
    e2e_fail "the box stands at $bx,$by ($bw x $bh), not over the middle of the window at $X,$Y ($W x $H)"
  kill "$author"
  e2e_until 5 e2e_no_window "Edit Mode" || e2e_fail "the edit-mode window stayed"
}

reference=$E2E_TMP/design.png
# check_screen SIZE SCALE: shows the window, checks it, leaves it open (WID X Y W H set).
check_screen() {
  local size=$1 scale=$2 fx fy fw fh shot diff=0 apart=0 area
  show_window "$scale"
  area=$(e2e_work_area)
  read -r fx fy fw fh <<<"$area"
  # In X's pixels the free area is the work area; Qt's scale factor only changes its units.
  ((X >= fx && Y >= fy && X + W <= fx + fw && Y + H <= fy + fh)) ||
    e2e_fail "$size at $scale: window $W x $H at $X,$Y is not inside the free area $fw x $fh at $fx,$fy"
  local dx=$((2 * X + W - 2 * fx - fw)) dy=$((2 * Y + H - 2 * fy - fh))
  ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)) ||
    e2e_fail "$size at $scale: window $W x $H at $X,$Y is not centred in the free area"
  e2e_wait_colour $((X + W * 160 / 627)) $((Y + H * 300 / 718)) "${COVER_COLOURS[0]}" 30 >/dev/null ||
    e2e_fail "$size at $scale: the first cover is not on show"
  shot=$E2E_TMP/shot.png
  e2e_screenshot "$shot"
  convert "$shot" -crop "${W}x${H}+${X}+${Y}" +repage "$E2E_TMP/window.png"
  if [ ! -e "$reference" ]; then
    [ "$W $H" = "627 718" ] || e2e_fail "the design at 100 % is $W x $H"
    cp "$E2E_TMP/window.png" "$reference"
  else
    convert "$reference" -filter Triangle -resize "${W}x${H}!" "$E2E_TMP/expected.png"
    diff=$(e2e_difference "$E2E_TMP/window.png" "$E2E_TMP/expected.png")
    apart=$(e2e_clearly_apart "$E2E_TMP/window.png" "$E2E_TMP/expected.png" "$W" "$H")
    awk -v d="$diff" -v a="$apart" 'BEGIN { exit !(d < 0.05 && a < 0.04) }' ||
      e2e_fail "$size at $scale: the window differs from the design by $diff ($apart of its pixels clearly)"
  fi
  e2e_log "$size at $scale: window $W x $H at $X,$Y in $fw x $fh; differs by $diff (${apart:-0} clearly)"
  if [ -n "${E2E_KEEP_SHOTS:-}" ]; then
    cp "$E2E_TMP/window.png" "$E2E_KEEP_SHOTS/window-$size-$scale.png"
  fi
}

# The design first, on a screen that holds it; and the keyboard's walk there.
start_desktop 1366x768
check_screen 1366x768 1
wid=$WID
cover_x=$((X + 160)) cover_y=$((Y + 300))
keys Tab
e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[1]}" 30 >/dev/null ||
  e2e_fail "Tab to the second movie does not show its cover"
keys Down
e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[2]}" 30 >/dev/null ||
  e2e_fail "Down to the third movie does not show its cover"
keys shift+Tab
e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[1]}" 30 >/dev/null ||
  e2e_fail "Shift+Tab back to the second movie does not show its cover"
close_window "$wid"
over_the_window
for scale in 1.25 1.5 2; do
  check_screen 1366x768 "$scale"
  close_window "$WID"
done

for size in 1024x600 1280x720 1920x1080; do
  start_desktop "$size"
  for scale in 1 1.25 1.5 2; do
    check_screen "$size" "$scale"
    close_window "$WID"
  done
done
start_desktop 3840x2160
check_screen 3840x2160 2
close_window "$WID"
echo "e2e screens: ok"
