#!/usr/bin/env bash
# Installs the build into a scratch folder as the package does (prefix /usr, DESTDIR) and checks
# what lands where: exactly the files below, programs that run, icons of the size their folder
# says, manual pages that man shows without a warning, metainfo that names the installed entries,
# and the disc programs where the build names them.
#
#     install-layout.sh BUILD-DIR APP-ID DISC-PROGRAMS-DIR [WINDOWS-PROGRAM [LINUX-PROGRAM]]
set -euo pipefail
build=$1
id=$2
disc_dir=$3
windows_program=${4:-}
linux_program=${5:-}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

sizes=(16 24 32 48 64 128 256 512)
expected=(
  usr/bin/launcher
  usr/bin/launcher-check
  "usr/share/applications/$id.desktop"
  "usr/share/applications/$id.Edit.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  usr/share/man/man1/launcher.1.gz
  usr/share/man/man1/launcher-check.1.gz
  usr/share/doc/disc-launcher/README.md
)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
[ -z "$windows_program" ] || expected+=("usr/$disc_dir/launcher.exe")
[ -z "$linux_program" ] || expected+=("usr/$disc_dir/launcher-linux")

actual=$(cd "$root" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "the installed files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi

for program in launcher launcher-check; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
for pair in "launcher.exe:$windows_program" "launcher-linux:$linux_program"; do
  name=${pair%%:*} built=${pair#*:} installed="$root/usr/$disc_dir/${pair%%:*}"
  if [ -n "$built" ] && [ -e "$installed" ]; then
    cmp -s "$built" "$installed" || fail "usr/$disc_dir/$name is not $built"
  fi
done
[ -z "$linux_program" ] || [ -x "$root/usr/$disc_dir/launcher-linux" ] ||
  fail "usr/$disc_dir/launcher-linux is not executable"
"$root/usr/bin/launcher-check" --help | grep -q '^Usage: launcher-check' ||
  fail "the installed launcher-check does not run"

for size in "${sizes[@]}"; do
  icon="$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -e "$icon" ] || continue
  shape=$(identify -format '%m %wx%h' "$icon")
  [ "$shape" = "PNG ${size}x$size" ] || fail "$(basename "$(dirname "$(dirname "$icon")")") icon is $shape"
done

for page in launcher launcher-check; do
  file="$root/usr/share/man/man1/$page.1.gz"
  [ -e "$file" ] || continue
  gzip -t "$file" || fail "$page.1.gz is not gzip"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$root/$page.txt") || true
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  grep -q "^NAME" "$root/$page.txt" && grep -Eq "^ *$page +- " "$root/$page.txt" ||
    fail "man $page does not show the page's name"
  rm -f "$root/$page.txt"
done

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
if [ -e "$metainfo" ]; then
  launchables=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -n "$launchables" ] || fail "the metainfo names no desktop entry"
  for desktop in $launchables; do
    [ -e "$root/usr/share/applications/$desktop" ] || fail "the metainfo names $desktop, not installed"
  done
fi
for desktop in "$root"/usr/share/applications/*.desktop; do
  grep -qx "Icon=$id" "$desktop" || fail "$(basename "$desktop") does not show the installed icon"
done

[ "$failures" -eq 0 ] || exit 1
echo "install-layout: ok"
