#!/usr/bin/env bash
# Run by screen-reader.sh inside its D-Bus session, in the disc folder: the accessibility bus, the
# launcher, then the tree as pyatspi reads it, on standard output.
set -euo pipefail
launcher=$1 here=$2
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# Qt asks the session whether a screen reader runs; no desktop's settings say so here.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$launcher" >/dev/null 2>&1 &
pids=($! "${pids[@]}")
/usr/bin/python3 "$here/read-tree.py" "Tamble's DVD Video Launcher"
