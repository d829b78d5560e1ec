#!/usr/bin/env bash
# The Windows program at Windows' scale settings, under Wine on a 1600x1200 screen with a window
# manager (openbox) and a 48-pixel panel: the registry's LogPixels at 96, 120, 144 and 192 (100,
# 125, 150 and 200 %). Each time the window lies wholly in the free area, at the design's size
# times the scale where that fits (at 200 % it does not: the window is made smaller evenly, to the
# free area's height), looks like the design at 100 % brought to its size, and draws its detailed
# cover for the device pixels the cover covers, not blown up from fewer.
#
# Wine has one resolution for the whole session, read when the session starts: from
# HKCU\Control Panel\Desktop\LogPixels, or where that is missing from
# HKEY_CURRENT_CONFIG\Software\Fonts\LogPixels (one row of the table sets only that one).
#
#   scales.sh WINE_RUN launcher.exe
#
# E2E_KEEP_SHOTS=FOLDER keeps the window's pictures.
set -euo pipefail
wine_run=$(realpath "$1")
launcher=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/make-disc.sh"
source "$here/../e2e/desktop.sh"

WIDTH=1600 HEIGHT=1200 PANEL=48
E2E_SCREEN=${WIDTH}x${HEIGHT}x24 e2e_start_x
export WINEDEBUG=-all
# A prefix of its own: its resolution is changed here, and its session's desktop is on this
# display (see e2e.sh).
export LAUNCHER_WINEPREFIX=${LAUNCHER_WINEPREFIX:-$(dirname "$launcher")/wine-scales}
"$wine_run" --stop "$LAUNCHER_WINEPREFIX"
# Its session goes first, then what e2e_start_x started.
trap '"$wine_run" --stop "$LAUNCHER_WINEPREFIX"; _e2e_cleanup' EXIT
unset QT_QPA_PLATFORM

e2e_start_desktop "$PANEL"
read -r FX FY FW FH <<<"$(e2e_work_area)"

# The disc: the first cover is detailed (noise in grains of four pixels, 1400x2000, more than any
# of these scales needs), so that a blown-up picture shows as one.
disc=$E2E_TMP/disc
e2e_make_disc "$disc" xdg-open '%s'
cover=$disc/Images/cover1.jpg
convert -size 350x500 xc: -seed 7 +noise Random -colorspace sRGB -resize 1400x2000! -quality 95 "$cover"

# set_resolution KEY DPI: the one resolution the next Wine session reads (KEY: user or config).
set_resolution() {
  "$wine_run" --stop "$LAUNCHER_WINEPREFIX"
  "$wine_run" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  "$wine_run" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
  case $1 in
  user) "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null ;;
  config) "$wine_run" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null ;;
  esac
  # The session ends with the server; the next program starts one that reads the value anew.
  "$wine_run" --stop "$LAUNCHER_WINEPREFIX"
}

# Shows the window; sets WID and its X Y W H once it has stopped moving.
show_window() {
  local settled
  cd "$disc"
  e2e_spawn "$wine_run" "$launcher"
  cd - >/dev/null
  settled=$(e2e_settled_window "^Tamble's DVD Video Launcher$" 90) || e2e_fail "no launcher window"
  read -r WID X Y W H <<<"$settled"
}

close_window() {
  local pid=$E2E_LAST_PID
  # Keys go to the window with the focus, as a person's do: the window manager gives it the focus.
  xdotool search --onlyvisible --name "^Tamble's DVD Video Launcher$" windowactivate --sync %1 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  e2e_fail "Escape did not end the launcher"
}

# detail PICTURE: how much fine detail a picture holds, the spread of its grey Laplacian; a
# picture blown up from fewer pixels holds less.
detail() {
  convert "$1" -colorspace gray -define convolve:scale='!' -morphology Convolve Laplacian:0 \
    -format "%[fx:standard_deviation]\n" info:
}

reference=$E2E_TMP/design.png
# check KEY DPI: the window at that resolution.
check() {
  local key=$1 dpi=$2 want_w want_h fit diff apart tries
  set_resolution "$key" "$dpi"
  show_window
  # Whole in the free area and centred there (Wine places the window where the program asks).
  ((X >= FX && Y >= FY && X + W <= FX + FW && Y + H <= FY + FH)) ||
    e2e_fail "$dpi dpi: window $W x $H at $X,$Y is not inside the free area $FW x $FH at $FX,$FY"
  local dx=$((2 * X + W - 2 * FX - FW)) dy=$((2 * Y + H - 2 * FY - FH))
  ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4)) ||
    e2e_fail "$dpi dpi: window $W x $H at $X,$Y is not centred in the free area"
  # The design's size at the scale, or where that does not fit, made smaller evenly to fit.
  read -r want_w want_h fit < <(awk -v s="$dpi" -v fw="$FW" -v fh="$FH" 'BEGIN {
    s /= 96; f = 1
    if (627 * s > fw) f = fw / (627 * s)
    if (718 * s * f > fh) f = fh / (718 * s)
    printf "%d %d %d\n", 627 * s * f, 718 * s * f, f < 1 }')
  ((W >= want_w - 2 && W <= want_w + 2 && H >= want_h - 2 && H <= want_h + 2)) ||
    e2e_fail "$dpi dpi: the window is $W x $H, not about $want_w x $want_h"
  if [ "$dpi" = 192 ]; then
    ((fit)) || e2e_fail "the screen holds the design at 200 %: it tests nothing"
  fi

  # The cover is drawn after the window first shows: the noise's mean colour is a middle grey.
  local mean=""
  for ((tries = 0; tries < 300; tries++)); do
    e2e_screenshot "$E2E_TMP/shot.png"
    mean=$(e2e_mean "$E2E_TMP/shot.png" $((X + W * 100 / 627)) $((Y + H * 100 / 718)) $((W * 250 / 627)) $((H * 300 / 718)))
    e2e_colour_near "$mean" "128 128 128" 30 && break
    sleep 0.2
  done
  e2e_colour_near "$mean" "128 128 128" 30 || e2e_fail "$dpi dpi: the first cover is not on show ($mean)"
  convert "$E2E_TMP/shot.png" -crop "${W}x${H}+${X}+${Y}" +repage "$E2E_TMP/window.png"

  # The cover area (48,60 349x497 in the design) in device pixels.
  local x0 y0 cw ch
  read -r x0 y0 cw ch < <(awk -v w="$W" 'BEGIN { k = w / 627
    printf "%d %d %d %d\n", 48 * k + 0.5, 60 * k + 0.5, 349 * k + 0.5, 497 * k + 0.5 }')
  # The design around the cover, whose grains a picture of another size cannot match.
  local cover_mask=(-fill black -draw "rectangle $x0,$y0 $((x0 + cw - 1)),$((y0 + ch - 1))")
  convert "$E2E_TMP/window.png" "${cover_mask[@]}" "$E2E_TMP/design-part.png"
  if [ ! -e "$reference" ]; then
    [ "$W $H" = "627 718" ] || e2e_fail "the design at 96 dpi is $W x $H"
    cp "$E2E_TMP/window.png" "$reference"
    diff=0 apart=0
  else
    convert "$reference" -filter Triangle -resize "${W}x${H}!" "${cover_mask[@]}" "$E2E_TMP/expected.png"
    diff=$(e2e_difference "$E2E_TMP/design-part.png" "$E2E_TMP/expected.png")
    apart=$(e2e_clearly_apart "$E2E_TMP/design-part.png" "$E2E_TMP/expected.png" "$W" "$H")
    awk -v d="$diff" -v a="$apart" 'BEGIN { exit !(d < 0.05 && a < 0.04) }' ||
      e2e_fail "$dpi dpi: the window differs from the design by $diff ($apart of its pixels clearly)"
  fi

  # A square from the middle of the cover holds about the detail of the cover decoded for the
  # area's device pixels, clearly more than the cover decoded for its device-independent pixels
  # and blown up to the device pixels (a picture drawn for 100 % on a denser screen).
  local side=200 mx my ratio got sharp blurry
  mx=$(((cw - side) / 2)) my=$(((ch - side) / 2))
  ratio=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
  convert "$E2E_TMP/window.png" -crop "${side}x${side}+$((x0 + mx))+$((y0 + my))" +repage "$E2E_TMP/got.png"
  convert "$cover" -resize "${cw}x${ch}!" -crop "${side}x${side}+$mx+$my" +repage "$E2E_TMP/sharp.png"
  convert "$cover" -resize "$(awk -v w="$cw" -v h="$ch" -v r="$ratio" 'BEGIN { printf "%dx%d!", w / r + 0.5, h / r + 0.5 }')" \
    -resize "${cw}x${ch}!" -crop "${side}x${side}+$mx+$my" +repage "$E2E_TMP/blurry.png"
  got=$(detail "$E2E_TMP/got.png")
  sharp=$(detail "$E2E_TMP/sharp.png")
  blurry=$(detail "$E2E_TMP/blurry.png")
  e2e_log "$key $dpi dpi: window $W x $H at $X,$Y in $FW x $FH; differs from the design by $diff ($apart clearly); the cover's detail $got (its own decode $sharp, blown up $blurry)"
  if [ "$dpi" != 96 ]; then
    awk -v g="$got" -v s="$sharp" -v b="$blurry" 'BEGIN { exit !(g > 1.3 * b && g < 1.2 * s) }' ||
      e2e_fail "$dpi dpi: the cover is not drawn for the device pixels: its detail is $got, its own decode's $sharp, blown up $blurry"
  fi
  if [ -n "${E2E_KEEP_SHOTS:-}" ]; then
    mkdir -p "$E2E_KEEP_SHOTS" && cp "$E2E_TMP/window.png" "$E2E_KEEP_SHOTS/windows-$key-$dpi.png"
  fi
  close_window
}

check user 96
check user 120
check user 144
check user 192
check config 144
echo "e2e windows scales: ok"
