#!/usr/bin/env bash
# The disc image of a folder of about 1 GB against the obvious other ways, timed as whole processes
# side by side in one hyperfine run: copying the folder (cp -r, and cp -r && sync: the image is
# flushed to the medium before it is renamed into place, cp -r leaves its copy in the page cache),
# and xorriso -as mkisofs -J -R, the usual image writer. launcher-check --image reads its image
# back through both trees; --verify also compares every file's content with the folder's.
# Goals: image / cp -r <= 1.3; reading back (timed alone by bench_image_readback on the same
# image) adds at most 10 % to the image without --verify.
# SIZE_MB (default 1024) sets the folder's size, RUNS (default 5) the runs of each command.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$top/build/dev}")
tool=$build/check/launcher-check
readback=$build/bench/bench_image_readback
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
"$tool" --image kept.iso src > /dev/null
hyperfine --warmup 1 --runs "$runs" --export-json "$work/image.json" \
  --prepare 'rm -rf copy out.iso xorriso.iso; sync' \
  'cp -r src copy' \
  'cp -r src copy && sync' \
  'xorriso -as mkisofs -J -R -o xorriso.iso src' \
  "$tool --image out.iso src" \
  "$tool --image out.iso --verify src" \
  "$readback kept.iso" >/dev/null 2>&1

/usr/bin/python3 - "$work/image.json" <<'PY'
import json, sys
cp, cp_sync, xorriso, image, verify, back = json.load(open(sys.argv[1]))["results"]
def s(r): return f"{r['mean']:.2f} s ± {r['stddev']:.2f}"
print(f"cp -r {s(cp)}, cp -r && sync {s(cp_sync)}, xorriso -as mkisofs -J -R {s(xorriso)}")
print(f"launcher-check --image {s(image)}, with --verify {s(verify)}, reading back alone "
      f"{back['mean'] * 1000:.1f} ms")
print(f"image / cp -r = {image['mean'] / cp['mean']:.2f} (goal <= 1.3), "
      f"image / (cp -r && sync) = {image['mean'] / cp_sync['mean']:.2f}, "
      f"image / xorriso = {image['mean'] / xorriso['mean']:.2f}, "
      f"--verify / image = {verify['mean'] / image['mean']:.2f}")
print(f"reading back / image without it = {back['mean'] / (image['mean'] - back['mean']):.3f} "
      f"(goal <= 0.10)")
PY
