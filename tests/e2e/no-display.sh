#!/usr/bin/env bash
# Started where no window can be shown (no X server, or one that is not there): the launcher says so
# in one line and ends with a failure code, without Qt's abort and core dump.
set -euo pipefail
launcher=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "e2e no-display: $*" >&2; exit 1; }

check() {  # DESCRIPTION EXPECTED-LINE ENVIRONMENT...
  local what=$1 expected=$2
  shift 2
  local status=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$launcher" --help >out.txt 2>err.txt || status=$?
  [ "$status" -eq 1 ] || { cat err.txt >&2; fail "$what: exit status $status, not 1"; }
  [ ! -s out.txt ] || fail "$what: printed on standard output"
  [ "$(wc -l <err.txt)" -eq 1 ] || { cat err.txt >&2; fail "$what: not one line"; }
  [ "$(cat err.txt)" = "$expected" ] || fail "$what: said '$(cat err.txt)'"
}

check "no DISPLAY" "launcher: no display to show a window on (DISPLAY is not set)" -u DISPLAY
# A display number no X server holds, above those the other tests start theirs on.
unserved=400
while [ -e "/tmp/.X$unserved-lock" ] || [ -e "/tmp/.X11-unix/X$unserved" ]; do
  unserved=$((unserved + 1))
done
check "a display nobody serves" "launcher: could not connect to display :$unserved" \
  DISPLAY=:$unserved
echo "e2e no-display: ok"
