# shellcheck shell=bash
# End-to-end helpers: a private X server, the pointer driven like a person drives it, and the
# screen read back as pixels. Source this file from a bash script:
#
#     source "$(dirname "$0")/lib.sh"
#     e2e_start_x
#     e2e_spawn ./launcher
#     wid=$(e2e_wait_window "Tamble's DVD Video Launcher")
#     origin=$(e2e_window_origin "$wid")        # a failure here ends a `set -e` script ...
#     read -r x y <<<"$origin"                  # ... which `read ... < <(...)` would hide
#     e2e_move $((x + 410)) $((y + 150))
#     e2e_screenshot "$E2E_TMP/shot.png"
#     e2e_assert_colour_near "$(e2e_pixel "$E2E_TMP/shot.png" $((x + 100)) $((y + 200)))" "80 120 200" 24 "cover"
#
# Needs Xvfb, xdpyinfo and xwininfo (x11-utils), xdotool and ImageMagick. Every function works under
# `set -euo pipefail`. No window manager runs, so a window stands exactly where its program
# puts it and has no frame.
#
# Colours are always three decimal numbers "R G B" from 0 to 255.

E2E_FIRST_DISPLAY=${E2E_FIRST_DISPLAY:-90}
E2E_LAST_DISPLAY=${E2E_LAST_DISPLAY:-189}
E2E_SETTLE=${E2E_SETTLE:-0.25}      # seconds the application gets to react to a pointer event

E2E_PIDS=()                         # processes to end on exit, the X server first in the list
E2E_TMP=""

e2e_fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}

# e2e_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds (status 0)
# or SECONDS have passed (status 1). For what the program does in its own time: a file saved, a
# window gone. A busy machine may take seconds where an idle one takes a moment.
e2e_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

e2e_log() {
  echo "e2e: $*" >&2
}

# Ends what was started here, newest first, so the programs go before their X server. A
# program that ignores the request for 3 s is killed, so a hung one cannot hang the test.
_e2e_cleanup() {
  local i pid
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    e2e_reap "$pid" 30
  done
  E2E_PIDS=()
  if [ -n "$E2E_TMP" ]; then
    rm -rf "$E2E_TMP"
  fi
}

# e2e_reap PID TENTHS: waits up to TENTHS tenths of a second for the child PID to end, then ends
# it for good and collects it.
e2e_reap() {
  local tries
  for ((tries = 0; tries < $2; tries++)); do
    _e2e_running "$1" || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# True while the process runs; an ended child that nobody has waited for yet counts as ended.
_e2e_running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }                 # the state follows the command name in parentheses
  [ "${stat%% *}" != Z ]
}

_e2e_install_traps() {
  trap _e2e_cleanup EXIT
  # A signal ends the script through `exit`, so the EXIT trap above does the cleaning.
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The pid written in an X server's lock file, without the padding.
_e2e_lock_owner() {
  { tr -d ' \n' <"/tmp/.X$1-lock"; } 2>/dev/null
}

# e2e_start_x: starts Xvfb (a screen of E2E_SCREEN, 1024x768x24 unless told) on the first free
# display from :90 up, waits until it answers,
# exports DISPLAY and makes E2E_TMP a private scratch folder; both are removed on exit.
e2e_start_x() {
  local n pid waited
  _e2e_install_traps
  if [ -z "$E2E_TMP" ]; then
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
  fi
  for ((n = E2E_FIRST_DISPLAY; n <= E2E_LAST_DISPLAY; n++)); do
    # Someone else's server, or the remains of one: leave that number alone.
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
      continue
    fi
    Xvfb ":$n" -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset >"$E2E_TMP/xvfb-$n.log" 2>&1 &
    pid=$!
    for ((waited = 0; waited < 100; waited++)); do
      if ! _e2e_running "$pid"; then
        break                       # lost the race for this number to another server
      fi
      # The lock file names the server that owns the display: it must be ours, not one that
      # another script started on the same number a moment earlier.
      if [ "$(_e2e_lock_owner "$n" || true)" = "$pid" ] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        E2E_PIDS=("$pid" "${E2E_PIDS[@]}")
        export DISPLAY=":$n"
        # The application under test talks to this server, whatever the caller's environment says.
        export QT_QPA_PLATFORM=xcb
        unset WAYLAND_DISPLAY
        e2e_log "X server :$n (pid $pid)"
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  e2e_fail "no X server could be started on displays :$E2E_FIRST_DISPLAY .. :$E2E_LAST_DISPLAY"
}

# e2e_spawn COMMAND [ARG...]: after e2e_start_x, starts a program in the background with its
# output in $E2E_TMP/spawn-<pid>.log; it is ended on exit. Prints nothing; its pid is in
# E2E_LAST_PID.
e2e_spawn() {
  local log
  log=$(mktemp "$E2E_TMP/spawn.XXXXXX")
  "$@" >"$log" 2>&1 &
  E2E_LAST_PID=$!
  mv "$log" "$E2E_TMP/spawn-$E2E_LAST_PID.log"
  E2E_PIDS+=("$E2E_LAST_PID")
}

# e2e_wait_window NAME [TIMEOUT]: waits (10 s unless told) until a visible window whose
# title matches NAME (a regular expression, as xdotool takes it) exists; prints its id.
e2e_wait_window() {
  local name=$1 timeout=${2:-10} deadline ids
  deadline=$((SECONDS + timeout))
  while :; do
    ids=$(xdotool search --onlyvisible --name "$name" 2>/dev/null || true)
    if [ -n "$ids" ]; then
      head -n 1 <<<"$ids"
      return 0
    fi
    if ((SECONDS >= deadline)); then
      e2e_log "no visible window named '$name' after ${timeout}s"
      return 1
    fi
    sleep 0.1
  done
}

# e2e_no_window NAME: true when no visible window's title matches NAME (see e2e_wait_window); with
# e2e_until, waits for a window to go.
e2e_no_window() {
  ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# e2e_wait_focus WID [TIMEOUT]: waits (10 s unless told) until the window has the keyboard, as a
# new dialog takes it a moment after it shows; keys typed before would go to the window below.
e2e_wait_focus() {
  e2e_until "${2:-10}" _e2e_has_focus "$1" || {
    e2e_log "window $1 did not get the keyboard (it is at $(xdotool getwindowfocus 2>&1))"
    return 1
  }
}

_e2e_has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# e2e_pick_file TITLE PATH: in the file dialog titled TITLE (a regular expression), once it has
# the keyboard, types the file's path and Return, as a person picks a file by keyboard.
e2e_pick_file() {
  local dialog
  dialog=$(e2e_wait_window "$1") || e2e_fail "no file dialog '$1'"
  e2e_wait_focus "$dialog" || e2e_fail "the file dialog '$1' did not get the keyboard"
  xdotool type --delay 20 "$2"
  xdotool key Return
}

# e2e_window_origin WID: prints "X Y", the top left corner of the window's client area in
# screen coordinates. Without a window manager a top-level window is a child of the root
# with no frame around it; xdotool gives the corner outside the window's own X border, which
# is 0 for a Qt window but not for every program, so the border is added.
e2e_window_origin() {
  local position border x y
  position=$(_e2e_geometry "$1" X Y) || return 1
  border=$(xwininfo -id "$1" | sed -n 's/^ *Border width: *//p')
  read -r x y <<<"$position"
  echo "$((x + ${border:-0})) $((y + ${border:-0}))"
}

# e2e_window_size WID: prints "WIDTH HEIGHT" of the window.
e2e_window_size() {
  _e2e_geometry "$1" WIDTH HEIGHT
}

# _e2e_geometry WID KEY KEY: prints the two values of xdotool's geometry listing (WINDOW, X,
# Y, WIDTH, HEIGHT, SCREEN) named by the keys, in that order.
_e2e_geometry() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= -v first="$2" -v second="$3" '
      $1 == first { a = $2 } $1 == second { b = $2 }
      END { if (a == "" || b == "") exit 1; print a, b }'
}

# e2e_screenshot FILE.png: the whole screen.
e2e_screenshot() {
  import -display "$DISPLAY" -window root "$1"
}

# e2e_pixel FILE X Y: prints the colour of one pixel of a picture as "R G B".
e2e_pixel() {
  local file=$1 x=$2 y=$3
  convert "$file" -format \
    "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]\n" info:
}

# e2e_mean FILE X Y WIDTH HEIGHT: prints the mean colour of a rectangle as "R G B"; steadier
# than one pixel where a picture was scaled or has text on it.
e2e_mean() {
  local file=$1 x=$2 y=$3 w=$4 h=$5
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -format \
    "%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]\n" info:
}

# e2e_colour_near "R G B" "R G B" TOLERANCE: true when no channel differs by more than
# TOLERANCE.
e2e_colour_near() {
  local -a first second
  local i d
  read -r -a first <<<"$1"
  read -r -a second <<<"$2"
  if [ ${#first[@]} -ne 3 ] || [ ${#second[@]} -ne 3 ]; then
    e2e_fail "not a colour: '$1' or '$2'"
  fi
  for i in 0 1 2; do
    d=$((first[i] - second[i]))
    if ((d < -$3 || d > $3)); then
      return 1
    fi
  done
  return 0
}

# e2e_assert_colour_near ACTUAL EXPECTED TOLERANCE MESSAGE: ends the script with status 1 and
# the message when a channel of ACTUAL differs from EXPECTED by more than TOLERANCE.
e2e_assert_colour_near() {
  if ! e2e_colour_near "$1" "$2" "$3"; then
    e2e_fail "$4: colour $1, expected $2 (tolerance $3)"
  fi
}

# e2e_wait_colour X Y "R G B" TOLERANCE [TIMEOUT]: takes screenshots (for 5 s unless told)
# until the screen pixel at X Y is near the colour; prints the last colour seen, fails with
# status 1 when it never got there. For waiting on a repaint instead of sleeping a guess.
e2e_wait_colour() {
  local x=$1 y=$2 want=$3 tolerance=$4 timeout=${5:-5} deadline shot colour
  deadline=$((SECONDS + timeout))
  shot="$E2E_TMP/wait-colour.png"
  while :; do
    e2e_screenshot "$shot"
    colour=$(e2e_pixel "$shot" "$x" "$y")
    if e2e_colour_near "$colour" "$want" "$tolerance"; then
      echo "$colour"
      return 0
    fi
    if ((SECONDS >= deadline)); then
      echo "$colour"
      return 1
    fi
    sleep 0.1
  done
}

# e2e_move X Y: moves the pointer to the screen position and gives the application time to
# handle the motion.
e2e_move() {
  xdotool mousemove --sync "$1" "$2"
  sleep "$E2E_SETTLE"
}

# e2e_click X Y: moves there, then presses and releases the left button.
e2e_click() {
  e2e_move "$1" "$2"
  xdotool click 1
  sleep "$E2E_SETTLE"
}

# e2e_drag FROM_X FROM_Y TO_X TO_Y: presses the button at one point, moves the pointer to the
# other in steps, as a hand does, and lets go there: a drag and drop between two windows.
e2e_drag() {
  local i steps=8
  e2e_move "$1" "$2"
  xdotool mousedown 1
  sleep 0.3
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    sleep 0.1
  done
  # The target answers the drag only after its own pointer events: a last small move, then a
  # pause, before the button goes up.
  xdotool mousemove $(($3 + 2)) $(($4 + 2))
  sleep 0.3
  xdotool mouseup 1
  sleep "$E2E_SETTLE"
}
