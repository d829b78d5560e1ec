#!/usr/bin/env bash
# The disc image read back by other readers: bsdtar extracts every small file, which must equal
# the folder's with its letter case and its executable bit; xorriso reads the size and marked
# pieces of a 5 GB sparse file (past the 4 GiB mark, so the image needs ISO level 3) from where
# it lies in the image, without extracting 5 GB.
# Usage: image-roundtrip.sh LAUNCHER_CHECK DEMO_DISC
set -euo pipefail
SECONDS=0; step() { echo "[$SECONDS s] $*"; }

tool=$1
demo=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/image-roundtrip.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

disc="$work/Home Movies 2024"
cp -r "$demo" "$disc"
cp "$disc/Images/cover4.jpg" "$disc/Images/cover5.jpg"  # the demo leaves one cover out
echo 'stand-in for the Windows program' > "$disc/launcher.exe"
mkdir -p "$disc/Extras/MixedCase"
echo 'upper and lower' > "$disc/Extras/MixedCase/ReadMe.TXT"
echo 'only lower' > "$disc/Extras/MixedCase/readme.txt.bak"
echo 'accents and a dash' > "$disc/Extras/Überraschung – café.txt"
printf '#!/bin/sh\necho started\n' > "$disc/Extras/Start.sh"
chmod 755 "$disc/Extras/Start.sh"
chmod 644 "$disc/Extras/MixedCase/ReadMe.TXT"

# 5 GiB of holes with a marker at the start, one across the 4 GiB mark and one at the very end.
big="$disc/Movies/Big Film.avi"
size=$((5 * 1024 * 1024 * 1024))
truncate -s "$size" "$big"
mark() { printf '%s' "$2" | dd of="$big" bs=1 seek="$1" conv=notrunc status=none; }
mark 0 FIRST
mark $((4 * 1024 * 1024 * 1024 - 3)) ACROSS-4GIB
mark $((size - 4)) LAST

# A clean disc: warnings only (the big file, a cover found by ignoring case), exit code 0.
"$tool" "$disc" > "$work/check.txt" || fail "the check of a clean disc failed: $(cat "$work/check.txt")"
grep -q 'warning  Movies/Big Film.avi: the file is 5.4 GB, over 4 GiB' "$work/check.txt" ||
  fail "no warning for the 5 GB file: $(cat "$work/check.txt")"

step check; image="$work/out/disc.iso"
mkdir "$work/out"
"$tool" --image "$image" "$disc" > "$work/image.txt" 2>&1 || fail "no image: $(cat "$work/image.txt")"
grep -q '^Image:     .*, label HOME_MOVIES_2024, ISO level 3$' "$work/image.txt" ||
  fail "label or level: $(tail -1 "$work/image.txt")"
# Not a terminal: no progress line.
if grep -q 'MB/s' "$work/image.txt"; then fail "progress shown on a pipe"; fi
[ "$(ls -A "$work/out")" = disc.iso ] || fail "left beside the image: $(ls -A "$work/out")"

step image
# Everything but the big file, extracted by libarchive.
mkdir "$work/back"
bsdtar -xf "$image" -C "$work/back" --exclude 'Movies/Big Film.avi'
diff -r --exclude='Big Film.avi' "$disc" "$work/back" || fail "files differ after the round trip"
listing() { (cd "$1" && find . -path './Movies/Big Film.avi' -prune -o -printf '%y %m %p\n' | sort); }
# On the disc every folder is 555, every file 444, or 555 where the folder's file was executable.
disc_modes() {
  listing "$1" | awk '{ m = substr($2, length($2) - 2); x = 0
    for (i = 1; i <= 3; i++) if (substr(m, i, 1) % 2) x = 1
    $2 = ($1 == "d" || x) ? 555 : 444; print }'
}
diff <(disc_modes "$disc") <(listing "$work/back") || fail "names, kinds or permission bits differ"

step extracted
# The big file: its size from libarchive, where its pieces lie (two extents, as ISO level 3 splits
# a file over 4 GiB) from xorriso, its marked pieces and a hole read from the image there.
bsdtar -tvf "$image" 'Movies/Big Film.avi' | grep -q " $size " || fail "size of the big file"
xorriso -indev "$image" -find '/Movies/Big Film.avi' -exec report_lba -- 2>/dev/null |
  sed -n 's/^File data lba: *[0-9]* *, *\([0-9]*\) *, *\([0-9]*\) *,.*/\1 \2/p' > "$work/extents"
[ "$(wc -l < "$work/extents")" = 2 ] || fail "extents of the big file: $(cat "$work/extents")"
piece() { # OFFSET LENGTH: the bytes of the big file as the image holds them
  local offset=$1 lba blocks
  while read -r lba blocks; do
    if [ "$offset" -lt $((blocks * 2048)) ]; then
      dd if="$image" iflag=skip_bytes,count_bytes skip=$((lba * 2048 + offset)) count="$2" \
        status=none
      return
    fi
    offset=$((offset - blocks * 2048))
  done < "$work/extents"
}
[ "$(piece 0 5)" = FIRST ] || fail "start of the big file"
[ "$(piece $((4 * 1024 * 1024 * 1024 - 3)) 11)" = ACROSS-4GIB ] || fail "across 4 GiB"
[ "$(piece $((size - 4)) 4)" = LAST ] || fail "end of the big file"
[ "$(piece $((3 * 1024 * 1024 * 1024)) 4 | od -An -tx1 | tr -d ' ')" = 00000000 ] ||
  fail "a hole of the big file"
step big
# Stopped half-way (once its temporary file is there), it takes the temporary file with it. Job
# control on: a shell without it starts background commands with SIGQUIT ignored.
set -m
for signal in TERM QUIT XFSZ; do
  "$tool" --image "$work/out/stopped.iso" "$disc" > /dev/null 2>&1 &
  writer=$!
  for ((i = 0; i < 200; i++)); do
    compgen -G "$work/out/.launcher-check-*" > /dev/null && break
    sleep 0.05
  done
  compgen -G "$work/out/.launcher-check-*" > /dev/null || fail "no temporary file seen"
  kill -"$signal" "$writer"
  if wait "$writer"; then fail "a stopped image run ended well"; fi
  [ "$(ls -A "$work/out")" = disc.iso ] || fail "left behind after SIG$signal: $(ls -A "$work/out")"
done
set +m

# Refusals leave nothing: errors in the check, a folder that is not there, a full disk. The
# big file is done with; the rest need not read it again.
rm "$big" "$disc/Images/cover5.jpg"
if "$tool" --image "$work/out/refused.iso" "$disc" > /dev/null 2>&1; then
  fail "an image of a disc with errors"
fi
"$tool" --image "$work/out/forced.iso" --force --label 'my label, 2nd' "$disc" > "$work/forced.txt" 2>&1 ||
  fail "--force: $(cat "$work/forced.txt")"
grep -q 'label MY_LABEL__2ND,' "$work/forced.txt" || fail "given label: $(cat "$work/forced.txt")"
rm "$work/out/forced.iso"
if "$tool" --image "$work/no-such-folder/x.iso" --force "$disc" > "$work/err.txt" 2>&1; then
  fail "an image into a folder that is not there"
fi
grep -q 'cannot write .*x.iso: No such file or directory: nothing written' "$work/err.txt" ||
  fail "message: $(cat "$work/err.txt")"
# A full disk, as a file size limit of 100 kB: the write fails part of the way.
if (ulimit -f 100; trap '' XFSZ; "$tool" --image "$work/out/full.iso" --force "$disc") \
  > "$work/err.txt" 2>&1; then
  fail "an image beyond the file size limit"
fi
grep -q 'cannot write .*full.iso: File too large: nothing written' "$work/err.txt" ||
  fail "message: $(cat "$work/err.txt")"
[ "$(ls -A "$work/out")" = disc.iso ] || fail "left behind: $(ls -A "$work/out")"
echo "image round trip: ok"
