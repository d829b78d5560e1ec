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

# The disc's program cannot run here: another processor's (an ARM program's header), one that may
# not be started, none at all, or a C library older than the program's (2.31) or none of GNU's (a
# getconf that knows no glibc, as on musl systems). Without an installed launcher the disc's web
# page opens in the browser.
cat > "$tools/xdg-open" <<'TOOL'
#!/bin/sh
printf 'xdg-open %s|\n' "$*" >> "$AUTORUN_RECORD"
TOOL
chmod 755 "$tools/xdg-open"
arm="$work/arm-program"
cp "$stand_in" "$arm"
printf '\267' | dd of="$arm" bs=1 seek=18 conv=notrunc status=none
for kind in arm not-runnable missing glibc-2.31 no-glibc; do
  folder="$work/$kind$nl"
  rm -f "$tools/getconf"
  case $kind in
  arm) disc "$folder" "$arm" ;;
  not-runnable) disc "$folder" "$stand_in"; chmod 644 "$folder/launcher-linux" ;;
  missing) disc "$folder" "" ;;
  glibc-2.31)
    disc "$folder" "$stand_in"
    printf '#!/bin/sh\necho glibc 2.31\n' > "$tools/getconf"
    ;;
  no-glibc)
    disc "$folder" "$stand_in"
    printf '#!/bin/sh\necho "getconf: Unrecognized variable" >&2; exit 1\n' > "$tools/getconf"
    ;;
  esac
  [ -e "$tools/getconf" ] && chmod 755 "$tools/getconf"
  expect "xdg-open $real/$kind$nl/Open me in a browser.html|" sh "$folder/autorun.sh"
done
rm -f "$tools/getconf"
# A newer C library than the program's is fine.
printf '#!/bin/sh\necho glibc 2.40\n' > "$tools/getconf"
chmod 755 "$tools/getconf"
expect "disc program in $real/Movies$nl|" sh "$work/Movies$nl/autorun.sh"
rm -f "$tools/getconf"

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
