#!/usr/bin/env bash
# autorun.sh as desktops run it ("sh autorun.sh" in the disc's root, or the file by its path from
# anywhere): it starts the program of its own folder, whatever that folder is called and whatever
# CDPATH says, and, when that program cannot run here, an installed launcher on the disc folder,
# or else the disc's web page in the desktop's browser.
# Usage: autorun.sh AUTORUN_SH STAND_IN_PROGRAM
set -euo pipefail

script=$1
stand_in=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/autorun.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export AUTORUN_RECORD=$work/record
# The installed programs a viewer may have, as stand-ins that say they ran; none at first.
tools=$work/tools
mkdir "$tools"
export PATH=$tools:/usr/bin:/bin

disc() {  # disc FOLDER PROGRAM: a disc's root with autorun.sh and the given program
  mkdir -p "$1"
  cp "$script" "$1/autorun.sh"
  chmod 755 "$1/autorun.sh"
  if [ -n "$2" ]; then
    cp "$2" "$1/launcher-linux"
    chmod 755 "$1/launcher-linux"
  fi
  printf '<!doctype html>\n' > "$1/Open me in a browser.html"
}

# expect WHAT COMMAND...: runs it from elsewhere and compares the record it leaves.
expect() {
  local want=$1
  shift
  rm -f "$AUTORUN_RECORD"
  (cd "$work/elsewhere" && "$@") > "$work/out" 2>&1 || true
  local got
  got=$(cat "$AUTORUN_RECORD" 2>/dev/null || true)
  [ "$got" = "$want" ] || fail "$*: got [$got], want [$want]; output: $(cat "$work/out")"
}
mkdir "$work/elsewhere"

# A folder whose name ends in a newline, beside one of the same name without it: each starts its
# own program, run by the shell and run directly.
nl='
'
disc "$work/Movies$nl" "$stand_in"
disc "$work/Movies" "$stand_in"
chmod 000 "$work/Movies/launcher-linux"  # never to be started
real=$(cd "$work" && pwd -P)
for run in "sh" ""; do
  expect "disc program in $real/Movies$nl| one two" $run "$work/Movies$nl/autorun.sh" one two
done
# GNOME's way: the disc's root is the current folder.
rm -f "$AUTORUN_RECORD"
(cd "$work/Movies$nl" && sh autorun.sh) || fail "sh autorun.sh in the root"
[ "$(cat "$AUTORUN_RECORD")" = "disc program in $real/Movies$nl|" ] ||
  fail "sh autorun.sh in the root: $(cat "$AUTORUN_RECORD")"

# CDPATH leads to another folder of the same name: the script's own folder is the one entered.
disc "$work/elsewhere/Disc" "$stand_in"
disc "$work/decoy/Disc" "$stand_in"
chmod 000 "$work/decoy/Disc/launcher-linux"
CDPATH=$work/decoy expect "disc program in $real/elsewhere/Disc|" sh Disc/autorun.sh
CDPATH=$work/decoy expect "disc program in $real/elsewhere/Disc|" Disc/autorun.sh

# The disc's program cannot run here: another processor's (an ARM program's header), one whose
# loader is not on this computer (what the system does where the C library is too old: the
# loader refuses and the program never starts), one that may not be started, or none at all.
# Without an installed launcher the disc's web page opens in the browser.
cat > "$tools/xdg-open" <<'TOOL'
#!/bin/sh
printf 'xdg-open %s|\n' "$*" >> "$AUTORUN_RECORD"
TOOL
chmod 755 "$tools/xdg-open"
arm="$work/arm-program"
cp "$stand_in" "$arm"
printf '\267' | dd of="$arm" bs=1 seek=18 conv=notrunc status=none
no_loader="$work/no-loader-program"
perl -pe 's{/lib64/ld-linux-x86-64\.so\.2}{/lib64/ld-linux-x86-64.so.0}' "$stand_in" > "$no_loader"
grep -q 'ld-linux-x86-64.so.0' "$no_loader" || fail "the stand-in names no loader to replace"
for kind in arm no-loader not-runnable missing; do
  folder="$work/$kind$nl"
  case $kind in
  arm) disc "$folder" "$arm" ;;
  no-loader) disc "$folder" "$no_loader" ;;
  not-runnable) disc "$folder" "$stand_in"; chmod 644 "$folder/launcher-linux" ;;
  missing) disc "$folder" "" ;;
  esac
  expect "xdg-open $real/$kind$nl/Open me in a browser.html|" sh "$folder/autorun.sh"
done

# With an installed launcher, that one opens the disc folder; a program that only shares its name
# does not.
cat > "$tools/launcher" <<'TOOL'
#!/bin/sh
[ "$1" = --version ] && { echo 'some other launcher 2.0'; exit 0; }
printf 'other launcher %s|\n' "$*" >> "$AUTORUN_RECORD"
TOOL
chmod 755 "$tools/launcher"
expect "xdg-open $real/arm$nl/Open me in a browser.html|" sh "$work/arm$nl/autorun.sh"
cat > "$tools/launcher" <<'TOOL'
#!/bin/sh
[ "$1" = --version ] && { echo 'launcher (disc-launcher) 1.0'; exit 0; }
printf 'installed launcher %s|\n' "$*" >> "$AUTORUN_RECORD"
TOOL
expect "installed launcher --open $real/arm$nl|" sh "$work/arm$nl/autorun.sh"
expect "installed launcher --open $real/missing$nl|" "$work/missing$nl/autorun.sh"
echo PASS
