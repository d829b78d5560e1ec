# shellcheck shell=bash
# A desktop on the private X server that e2e_start_x started: a window manager (openbox) with a
# panel that takes room off the screen, a window measured once it has stopped moving, and two
# pictures compared. Source it after lib.sh.

E2E_DESKTOP_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# e2e_work_area: the free area of the screen as the window manager says it, "X Y WIDTH HEIGHT".
e2e_work_area() {
  xprop -root _NET_WORKAREA 2>/dev/null |
    sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p'
}

# e2e_start_desktop PANEL: openbox and a panel PANEL pixels high along the screen's bottom; waits
# until the panel stands there and its room is taken off the free area.
e2e_start_desktop() {
  local panel=$1 width height deadline
  read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
  e2e_spawn openbox --sm-disable
  deadline=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ((SECONDS < deadline)) || e2e_fail "openbox did not start"
    sleep 0.1
  done
  e2e_spawn /usr/bin/python3 "$E2E_DESKTOP_HERE/panel.py" "$panel"
  until [ "$(e2e_work_area)" = "0 0 $width $((height - panel))" ] &&
    xwininfo -name "e2e panel" 2>/dev/null | grep -q "Absolute upper-left Y: *$((height - panel))$"; do
    ((SECONDS < deadline)) || e2e_fail "the panel's room is not taken off: $(e2e_work_area)"
    sleep 0.1
  done
}

# e2e_settled_window NAME [TIMEOUT]: "ID X Y WIDTH HEIGHT" of the visible window named NAME once
# it has stood still for half a second (a window manager may move it after it is mapped). The
# window is looked up anew each time: Wine may replace the X window it first mapped.
e2e_settled_window() {
  local name=$1 timeout=${2:-10} id geometry last="" same=0 tries
  for ((tries = 0; tries < 100 && same < 5; tries++)); do
    id=$(e2e_wait_window "$name" "$timeout") || return 1
    geometry=$(xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF}
      /Absolute upper-left Y/ {y=$NF} /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
      END {print x, y, w, h}')
    if [ "$geometry" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last=$geometry
    sleep 0.1
  done
  echo "$id $geometry"
}

# e2e_difference A B: the mean absolute difference of two pictures of the same size, 0 to 1.
e2e_difference() {
  local out
  out=$(compare -metric MAE "$1" "$2" null: 2>&1) || true # compare's status: 1 when they differ
  sed -n 's/.*(\(.*\)).*/\1/p' <<<"$out"
}

# e2e_clearly_apart A B WIDTH HEIGHT: the share of the pixels of two pictures of WIDTH by HEIGHT
# that differ by more than a third. Text drawn at another size differs at its edges; a control out
# of place, or something covering the window, in whole blocks.
e2e_clearly_apart() {
  local out
  out=$(compare -metric AE -fuzz 33% "$1" "$2" null: 2>&1) || true
  awk -v n="$out" -v w="$3" -v h="$4" 'BEGIN { printf "%.4f\n", n / (w * h) }'
}
