#!/usr/bin/env bash
# What a screen reader reads: the launcher in a desktop session with the accessibility bus
# (at-spi2-core in a D-Bus session), its window read over AT-SPI with pyatspi as a screen reader
# reads it. A four-movie disc: four movie buttons, no hidden one.
set -euo pipefail
launcher=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
source "$here/lib.sh"
source "$here/make-disc.sh"

e2e_start_x
disc=$E2E_TMP/disc
e2e_make_disc "$disc" xdg-open '%s'
tree=$E2E_TMP/tree.txt
(cd "$disc" && dbus-run-session -- bash "$here/screen-reader-session.sh" "$launcher" "$here" >"$tree") ||
  e2e_fail "the tree could not be read: $(cat "$tree")"

fail_tree() {
  cat "$tree" >&2
  e2e_fail "$1"
}
# depth, role, name, description
grep -qP "^0\t(frame|window)\tTamble's DVD Video Launcher\t" "$tree" ||
  fail_tree "the window is not a frame named by its caption"
for i in 1 2 3 4; do
  grep -qP "^\d+\tpush button\tMovie $i\tThe story of movie $i" "$tree" ||
    fail_tree "movie button $i is not named by its title and described by its description"
done
grep -qP "\tpush button\tButton\d+\t" "$tree" && fail_tree "a hidden button is in the tree"
grep -qP "\tpush button\tSome codec\t" "$tree" || fail_tree "the codec button is missing"
grep -qP "\tpush button\tExit\t" "$tree" || fail_tree "Exit is missing"
grep -qP "\tpush button\t(Add Movie|Init|Save)\t" "$tree" &&
  fail_tree "an authoring button hidden in play mode is in the tree"
# The description fits its box, whose scroll bars are off for good: none is read out.
grep -qP "^\d+\ttext\tDescription\t" "$tree" || fail_tree "the description is missing"
grep -qP "^\d+\tscroll bar\t" "$tree" && fail_tree "a hidden scroll bar is in the tree"
grep -qP "\t(image|label|icon)\tCover of Movie 1\t" "$tree" ||
  fail_tree "the cover is not named for its movie"
# Nothing is read out as nothing: the status line with nothing to say is not there.
grep -qP "^\d+\t(label|image|icon|push button|text)\t\t" "$tree" &&
  fail_tree "a nameless control or text is in the tree"
[ -n "${E2E_KEEP_TREE:-}" ] && cp "$tree" "$E2E_KEEP_TREE"
echo "e2e screen-reader: ok"
