#!/usr/bin/env bash
# A file the author cannot read, which the catalogue does not need: the check must say what the
# image then does, so that a clean check is never followed by a refused image. Run as a user
# other than root, who reads every file: as the caller when that is not root, else as nobody.
# Usage: unreadable.sh LAUNCHER_CHECK DEMO_DISC
set -euo pipefail

tool=$1
demo=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/unreadable.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

as_author=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: no setpriv to leave root"; exit 77; }
  as_author=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  # The tool must be reachable by nobody; a build below a closed home folder is copied out.
  cp "$tool" "$work/launcher-check"
  tool=$work/launcher-check
fi

disc="$work/disc"
cp -r "$demo" "$disc"
cp "$disc/Images/cover4.jpg" "$disc/Images/cover5.jpg"  # the demo leaves one cover out
echo 'stand-in for the Windows program' > "$disc/launcher.exe"
echo 'an extra the catalogue does not play' > "$disc/Movies/extra.avi"
mkdir "$work/out"
chmod -R a+rwX "$work"
[ "$(id -u)" = 0 ] && chown -R nobody "$work"

run() { "${as_author[@]}" "$@"; }

# Readable: the check passes, the image is written.
run "$tool" "$disc" > "$work/check.txt" || fail "the clean disc fails: $(cat "$work/check.txt")"
run "$tool" --image "$work/out/clean.iso" "$disc" > "$work/image.txt" 2>&1 ||
  fail "no image of the clean disc: $(cat "$work/image.txt")"

# Unreadable: both refuse, and the check says which file.
chmod 000 "$disc/Movies/extra.avi"
if run "$tool" "$disc" > "$work/check.txt"; then
  fail "the check passes a file the image cannot read: $(cat "$work/check.txt")"
fi
grep -q '^  error    Movies/extra.avi: the file cannot be read: Permission denied' "$work/check.txt" ||
  fail "the check does not name the file: $(cat "$work/check.txt")"
if run "$tool" --image "$work/out/refused.iso" "$disc" > "$work/image.txt" 2>&1; then
  fail "an image was written though a file cannot be read"
fi

# An unreadable folder the catalogue does not need: the same.
chmod 644 "$disc/Movies/extra.avi"
mkdir "$disc/Extras"
chmod 000 "$disc/Extras"
if run "$tool" "$disc" > "$work/check.txt"; then
  fail "the check passes a folder the image cannot read: $(cat "$work/check.txt")"
fi
grep -q '^  error    Extras: the folder cannot be read: Permission denied' "$work/check.txt" ||
  fail "the check does not name the folder: $(cat "$work/check.txt")"
echo "PASS"
