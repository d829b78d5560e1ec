#!/usr/bin/env bash
# Shows that the end-to-end helpers work on this machine: a private X server comes up (and a
# second one picks another display), a small X program's window is found where it was put,
# the screenshot shows its colours, the pointer goes where it is sent, and a click presses
# its button. Exits 0 when all holds.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_start_x
xdpyinfo >/dev/null || e2e_fail "the X server on $DISPLAY does not answer"

# A second server must not take the display this one holds, and must be gone once the
# script that started it ends.
server=$(bash -c 'set -euo pipefail; source "$1"; e2e_start_x; echo "$DISPLAY ${E2E_PIDS[0]}"' \
  _ "$(dirname "$0")/lib.sh")
read -r other other_pid <<<"$server"
if [ -z "$other" ] || [ "$other" = "$DISPLAY" ]; then
  e2e_fail "second server on '$other', first on $DISPLAY"
fi
# Not the display: another script may have taken that number since.
if kill -0 "$other_pid" 2>/dev/null; then
  e2e_fail "the server on $other (pid $other_pid) outlived the script that started it"
fi

# xmessage: its window has a one-pixel black X border, the area inside it is the -bg colour,
# and the button "okay" ends it with status 7.
face="208 64 32"
e2e_spawn xmessage -geometry +120+90 -bg '#d04020' -fg white -title 'e2e lib selftest' \
  -buttons okay:7 "The end-to-end helpers work."
message=$E2E_LAST_PID
wid=$(e2e_wait_window 'e2e lib selftest' 10)

origin=$(e2e_window_origin "$wid")
read -r x y <<<"$origin"
[ "$x $y" = "121 91" ] || e2e_fail "window placed at +120+90 with a 1-pixel border reported at $x $y"
size=$(e2e_window_size "$wid")
read -r width height <<<"$size"

shot="$E2E_TMP/screen.png"
e2e_screenshot "$shot"
[ "$(identify -format '%w %h' "$shot")" = "1024 768" ] || e2e_fail "screenshot is not the whole screen"
e2e_assert_colour_near "$(e2e_pixel "$shot" "$x" "$y")" "$face" 0 "first pixel inside the window"
e2e_assert_colour_near "$(e2e_pixel "$shot" $((x - 1)) $((y - 1)))" "0 0 0" 0 "the window's border"
e2e_assert_colour_near "$(e2e_pixel "$shot" $((x + width - 3)) $((y + height - 3)))" "$face" 0 \
  "bottom right inside the window"
# Two pixels, the black border and the first one inside: their mean is half the face colour.
e2e_assert_colour_near "$(e2e_mean "$shot" $((x - 1)) "$y" 2 1)" "104 32 16" 0 "mean across the border"
if (e2e_assert_colour_near "0 0 0" "255 255 255" 10 "expected failure") 2>/dev/null; then
  e2e_fail "e2e_assert_colour_near accepted black for white"
fi
e2e_assert_colour_near "10 20 30" "13 17 30" 3 "colours three apart"

e2e_move $((x + 60)) $((y + 10))
eval "$(xdotool getmouselocation --shell)"
[ "$X $Y" = "$((x + 60)) $((y + 10))" ] || e2e_fail "pointer at $X $Y after e2e_move"

# The keyboard: the window given it is found to have it, the root window not.
xdotool windowfocus --sync "$wid"
e2e_wait_focus "$wid" 2 || e2e_fail "e2e_wait_focus missed the window with the keyboard"
root=$(($(xwininfo -root | awk '/Window id:/ { print $4 }')))
if e2e_wait_focus "$root" 1 2>/dev/null; then
  e2e_fail "e2e_wait_focus took the root window for the one with the keyboard"
fi

# The button sits at the bottom left of xmessage's window.
e2e_click $((x + 20)) $((y + height - 14))
for _ in $(seq 50); do
  kill -0 "$message" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$message" 2>/dev/null; then
  e2e_fail "xmessage still runs 5 s after the click on its button"
fi
status=0
wait "$message" || status=$?
[ "$status" -eq 7 ] || e2e_fail "xmessage ended with status $status after the click on its button"

echo "e2e lib selftest: ok ($DISPLAY)"
