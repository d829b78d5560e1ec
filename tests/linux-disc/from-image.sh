#!/usr/bin/env bash
# The disc's Linux program as a viewer meets it. The author prepares a disc folder with the
# program itself in edit mode (Init puts autorun.sh and the program on the disc) and makes its
# image with launcher-check; the viewer's desktop runs "sh autorun.sh" from another folder, in an
# environment that asks Qt for Wayland, a platform theme, a style and plugins of its own, on a
# machine without libdbus-1. The window must come up on X11 with the first cover on show, and
# nothing from outside may be loaded.
#
#     from-image.sh PROGRAM LAUNCHER-CHECK
set -euo pipefail
program=$(realpath "$1")
check=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/make-disc.sh"

e2e_start_x
author=$E2E_TMP/author
disc=$E2E_TMP/disc
mkdir -p "$author"
cp "$program" "$author/launcher-linux"
printf 'MZ stand-in for the Windows program\n' >"$author/launcher.exe"
e2e_make_disc "$disc" xdg-open '%s'

# The author: Init in edit mode, then the image.
e2e_spawn "$author/launcher-linux" edit --open "$disc"
author_pid=$E2E_LAST_PID
wid=$(e2e_wait_window "Tamble's DVD Video Launcher - Edit Mode")
read -r ox oy < <(e2e_window_origin "$wid")
e2e_click $(e2e_centre "$ox" "$oy" 404 488 59 21)            # "Init"
e2e_wait_window "^Success$" >/dev/null || e2e_fail "Init did not say it was done"
xdotool key Return
e2e_click $(e2e_centre "$ox" "$oy" 404 512 173 41)           # "Exit"
for _ in $(seq 50); do kill -0 "$author_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$author_pid" 2>/dev/null && e2e_fail "the launcher did not end after Exit"

cmp -s "$program" "$disc/launcher-linux" || e2e_fail "Init did not copy the Linux program"
[ -x "$disc/launcher-linux" ] && [ -x "$disc/autorun.sh" ] ||
  e2e_fail "Init left the Linux start files not executable"
head -1 "$disc/autorun.sh" | grep -qx '#!/bin/sh' || e2e_fail "autorun.sh has no #!/bin/sh line"
printf 'stand-in installer\n' >"$disc/Codecs/setup.exe"   # the disc's codec

"$check" --image "$E2E_TMP/disc.iso" "$disc" >"$E2E_TMP/check.txt" ||
  e2e_fail "no image: $(cat "$E2E_TMP/check.txt")"
grep -q '^Problems:  none$' "$E2E_TMP/check.txt" || e2e_fail "problems: $(cat "$E2E_TMP/check.txt")"

# What Linux reads: Rock Ridge modes, as a desktop mounts the disc.
modes=$(xorriso -indev "$E2E_TMP/disc.iso" -lsl /autorun.sh /launcher-linux /pelmo.ini 2>/dev/null |
  awk '{print $1, $NF}')
expected=$'-r-xr-xr-x \'/autorun.sh\'\n-r-xr-xr-x \'/launcher-linux\'\n-r--r--r-- \'/pelmo.ini\''
[ "$modes" = "$expected" ] || e2e_fail "modes on the disc: $modes"

viewer=$E2E_TMP/viewer
mkdir -p "$viewer"
bsdtar -xf "$E2E_TMP/disc.iso" -C "$viewer"

# Plugins a viewer's machine may hold, built for another Qt: loading any of them leaves a mark.
evil=$E2E_TMP/plugins
mkdir -p "$evil/platforms" "$evil/platformthemes" "$evil/styles"
printf '#include <fcntl.h>\n__attribute__((constructor)) static void Mark(void) { creat("%s", 0644); }\n' \
  "$E2E_TMP/plugin-loaded" >"$E2E_TMP/mark.c"
cc -shared -fPIC -o "$evil/platforms/libqwayland-generic.so" "$E2E_TMP/mark.c"
cp "$evil/platforms/libqwayland-generic.so" "$evil/platforms/libqxcb.so"
cp "$evil/platforms/libqwayland-generic.so" "$evil/platformthemes/libqgtk3.so"
cp "$evil/platforms/libqwayland-generic.so" "$evil/styles/libkvantum.so"

# A machine without libdbus-1: the program opens it when it is there (for screen readers), and
# must run without it. The library is hidden in a mount namespace of the viewer's own.
# Run by e2e_spawn: the spawned process becomes the command, so that its id is the viewer's.
libdbus=$(realpath /lib/x86_64-linux-gnu/libdbus-1.so.3)
exec_without_libdbus() {
  local own_mounts=(unshare --mount)
  [ "$(id -u)" = 0 ] || own_mounts=(unshare --map-root-user --mount)
  exec "${own_mounts[@]}" sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' sh "$libdbus" "$@"
}

# The viewer: GNOME runs "/bin/sh autorun.sh" with the disc's root current; started from another
# folder, the script must find its own.
elsewhere=$E2E_TMP/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"
e2e_spawn exec_without_libdbus env QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME=gtk3 QT_STYLE_OVERRIDE=kvantum \
  QT_PLUGIN_PATH="$evil" QT_QPA_PLATFORM_PLUGIN_PATH="$evil/platforms" XDG_SESSION_TYPE=wayland \
  sh "$viewer/autorun.sh"
viewer_pid=$E2E_LAST_PID
wid=$(e2e_wait_window "Tamble's DVD Video Launcher") || e2e_fail "no window from the disc"
read -r ox oy < <(e2e_window_origin "$wid")
read -r width height < <(e2e_window_size "$wid")
[ "$width $height" = "627 718" ] || e2e_fail "window is $width by $height"
cover_x=$((ox + 48 + 120)) cover_y=$((oy + 60 + 250))
e2e_wait_colour "$cover_x" "$cover_y" "${COVER_COLOURS[0]}" 30 >/dev/null ||
  e2e_fail "the first cover is not on show"
[ "$(readlink "/proc/$viewer_pid/cwd")" = "$viewer" ] ||
  e2e_fail "the program runs in $(readlink "/proc/$viewer_pid/cwd"), not on the disc"
[ ! -e "$E2E_TMP/plugin-loaded" ] || e2e_fail "a plugin from outside the program was loaded"
e2e_screenshot "$E2E_TMP/viewer.png"
[ -n "${E2E_KEEP_SHOT:-}" ] && cp "$E2E_TMP/viewer.png" "$E2E_KEEP_SHOT"
echo "disc program from the image: ok"
