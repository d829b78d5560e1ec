#!/bin/sh
# Starts the movie menu of this disc.
cd -- "$(dirname -- "$0")" || exit 1
# From a disc the program starts soonest when it is read in one sweep first.
cat ./launcher-linux >/dev/null 2>&1
exec ./launcher-linux "$@"
