#!/usr/bin/env bash
# A person points at the third movie button of a real launcher window: the cover area shows the
# third movie's cover.
set -euo pipefail
launcher=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/make-disc.sh"

e2e_start_x
disc=$E2E_TMP/disc
e2e_make_disc "$disc" xdg-open '%s'
cd "$disc"
e2e_spawn "$launcher"
wid=$(e2e_wait_window "Tamble's DVD Video Launcher")
read -r ox oy < <(e2e_window_origin "$wid")
read -r width height < <(e2e_window_size "$wid")
[ "$width $height" = "627 718" ] || e2e_fail "window is $width by $height"

cover_x=$((ox + 48 + 120)) cover_y=$((oy + 60 + 250))  # well inside the 349 by 497 cover area
e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[0]}" 30 >/dev/null ||
  e2e_fail "the first cover is not on show at start"

read -r bx by < <(e2e_centre "$ox" "$oy" 404 144 173 37)   # Button3
e2e_move $((bx - 20)) "$by"
e2e_move "$bx" "$by"
colour=$(e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[2]}" 30) ||
  e2e_fail "pointing at the third button shows colour $colour, not the third cover"

e2e_screenshot "$E2E_TMP/third.png"
e2e_assert_colour_near "$(e2e_mean "$E2E_TMP/third.png" $((ox + 60)) $((oy + 70)) 320 470)" \
  "${COVER_COLOURS[2]}" 30 "the whole cover area"
# The status line stays empty (black) when the cover loads.
e2e_assert_colour_near "$(e2e_mean "$E2E_TMP/third.png" $((ox + 48)) $((oy + 700)) 200 13)" "0 0 0" 8 \
  "status line"
[ -n "${E2E_KEEP_SHOT:-}" ] && cp "$E2E_TMP/third.png" "$E2E_KEEP_SHOT"
echo "e2e preview: ok"
