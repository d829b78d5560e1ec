#!/usr/bin/env bash
# Memory and time of reading and saving big catalogues: 10 MB and 40 MB of blank lines, of lines
# as long as a value can be (8191 bytes) and of one huge line. Reading is launcher-check, saving
# is bench_catalogue_roundtrip (load, rename a movie, save). Prints each one's peak resident
# memory, its ratio to the file's size, and the CPU time. BUILD_DIR picks another build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
head = b"[Global]\r\nEntries=1\r\nCommand=player\r\nParams=%s\r\n"
tail = b"[Section1]\r\nTitle=One\r\n"
line = b"k=" + b"v" * 8189 + b"\r\n"  # 8191 bytes of text
for mb in (10, 40):
    size = mb * 1024 * 1024
    shapes = {
        "blank": head + b"\r\n" * (size // 2) + tail,
        "8191-byte": head + line * (size // len(line)) + tail,
        "one-line": head + b"k=" + b"v" * size + b"\r\n" + tail,
    }
    for shape, data in shapes.items():
        folder = os.path.join(work, f"{shape}-{mb}MB")
        os.makedirs(folder)
        with open(os.path.join(folder, "pelmo.ini"), "wb") as out:
            out.write(data)
PY

# The baseline: the same tool on an empty folder.
mkdir "$work/empty"
# Peak resident memory in KB and CPU seconds of one run.
measure() {
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" >/dev/null
  awk '{ printf "%d %.2f\n", $1, $2 + $3 }' "$work/time"
}
read -r check_base _ < <(measure "$build/check/launcher-check" "$work/empty")
read -r save_base _ < <(measure "$build/bench/bench_catalogue_roundtrip" "$work/empty")

printf '%-16s %6s | %-30s | %-30s\n' catalogue MB "read: peak MB (x size) CPU s" \
  "save: peak MB (x size) CPU s"
for folder in "$work"/blank-* "$work"/8191-byte-* "$work"/one-line-*; do
  size=$(stat -c %s "$folder/pelmo.ini")
  read -r check_kb check_cpu < <(measure "$build/check/launcher-check" "$folder")
  read -r save_kb save_cpu < <(measure "$build/bench/bench_catalogue_roundtrip" "$folder")
  awk -v name="$(basename "$folder")" -v size="$size" -v ck="$check_kb" -v cb="$check_base" \
    -v cc="$check_cpu" -v sk="$save_kb" -v sb="$save_base" -v sc="$save_cpu" 'BEGIN {
      printf "%-16s %6.1f | %6.1f (x%4.2f above base) %5.2f | %6.1f (x%4.2f above base) %5.2f\n",
        name, size / 1048576, ck / 1024, (ck - cb) * 1024 / size, cc,
        sk / 1024, (sk - sb) * 1024 / size, sc }'
done
echo "(base: launcher-check $((check_base / 1024)) MB, bench_catalogue_roundtrip $((save_base / 1024)) MB on an empty folder)"
