#!/usr/bin/env bash
# The disc image of a folder of about 1 GB against copying the same folder with cp -r, timed as
# whole processes side by side by hyperfine. The image is flushed to the medium before it is
# renamed into place (no partial image after a crash); cp -r leaves its copy in the page cache, so
# "cp -r && sync" is measured too. Goal: image / cp -r <= 1.3.
# SIZE_MB (default 1024) sets the folder's size, RUNS (default 5) the runs of each command.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/dev}")
tool=$build/check/launcher-check
runs=${RUNS:-5}
size_mb=${SIZE_MB:-1024}

# Beside the build, not in /tmp: the copy and the image go to the disk a disc author would use.
work=$(mktemp -d "$build/bench-image.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
cp -r "$top/examples/demo-disc" "$src"
cp "$src/Images/cover4.jpg" "$src/Images/cover5.jpg"
echo 'stand-in for the Windows program' > "$src/launcher.exe"
# Movies that do not compress, in files of 100 MB like short home videos.
for ((i = 0; i < size_mb / 100; i++)); do
  head -c $((100 * 1024 * 1024)) /dev/urandom > "$src/Movies/film$i.avi"
done
head -c $(((size_mb % 100) * 1024 * 1024)) /dev/urandom > "$src/Movies/rest.avi"
echo "folder: $(du -sh "$src" | cut -f1)"

cd "$work"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/image.json" \
  --prepare 'rm -rf copy out.iso; sync' \
  'cp -r src copy' \
  'cp -r src copy && sync' \
  "$tool --image out.iso src" >/dev/null 2>&1

/usr/bin/python3 - "$work/image.json" <<'PY'
import json, sys
cp, cp_sync, image = (r for r in json.load(open(sys.argv[1]))["results"])
def s(r): return f"{r['mean']:.2f} s ± {r['stddev']:.2f}"
print(f"cp -r {s(cp)}, cp -r && sync {s(cp_sync)}, launcher-check --image {s(image)}")
print(f"image / cp -r = {image['mean'] / cp['mean']:.2f} (goal <= 1.3), "
      f"image / (cp -r && sync) = {image['mean'] / cp_sync['mean']:.2f}")
PY
