#!/usr/bin/env bash
# Every C++ file of the tree is formatted as .clang-format says (Debian's clang-format 14): run
# `clang-format -i` on the files named below.
#
#     format-check.sh SOURCE-DIR
set -euo pipefail
cd "$1"
mapfile -d '' files < <(find . \( -path ./build -o -path ./.git \) -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "format-check: no C++ files under $1" >&2; exit 1; }
clang-format-14 --dry-run -Werror "${files[@]}"
echo "format-check: ${#files[@]} files formatted"
