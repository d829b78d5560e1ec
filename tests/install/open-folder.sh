#!/usr/bin/env bash
# A file manager opens a folder with each desktop entry (Open With): the launcher must get the
# folder as one argument after "--open" ("edit --open" for the edit entry), whatever characters
# the folder's name holds, and no shell may read the name. gio launches the entry as a desktop
# does; a small stand-in named launcher, first on PATH, records what it was started with.
# Neither entry may become what opens folders on a desktop where no file manager claims them.
#
#     open-folder.sh PLAY.desktop EDIT.desktop
set -euo pipefail
play=$(realpath "$1")
edit=$(realpath "$2")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cat >"$tmp/bin/launcher" <<'STANDIN'
#!/bin/sh
{ printf '%s\n' "$#"; for argument in "$@"; do printf '[%s]\n' "$argument"; done; } >"$STANDIN_RECORD.part"
mv "$STANDIN_RECORD.part" "$STANDIN_RECORD"
STANDIN
chmod +x "$tmp/bin/launcher"
export PATH="$tmp/bin:$PATH"

# Names a shell would take apart, expand or run; a leading dash; a byte that is not UTF-8.
names=(
  'My Disc'
  "it's a \"disc\""
  'disc $(touch expanded) `touch run` $HOME ; touch after'
  '-disc'
  'disc\ with \\ backslashes\'
  $'caf\xe9 disc'
  '100% %f %u disc'
)

failures=0
case_number=0
for entry in "$play" "$edit"; do
  if [ "$entry" = "$edit" ]; then mode=$'3\n[edit]\n'; else mode=$'2\n'; fi
  for name in "${names[@]}"; do
    case_number=$((case_number + 1))
    folder="$tmp/case$case_number/$name"
    mkdir -p "$folder"
    record="$tmp/record$case_number"
    STANDIN_RECORD=$record gio launch "$entry" "$folder"
    for _ in $(seq 50); do [ -e "$record" ] && break; sleep 0.1; done
    expected=$(printf '%s[--open]\n[%s]' "$mode" "$folder")
    if [ ! -e "$record" ]; then
      echo "FAIL: $(basename "$entry") on '$name': the launcher was not started" >&2
      failures=$((failures + 1))
    elif [ "$(cat "$record")" != "$expected" ]; then
      echo "FAIL: $(basename "$entry") on '$name': started as" >&2
      cat "$record" >&2
      failures=$((failures + 1))
    fi
  done
done

# Nothing in a name was run.
stray=$(find "$tmp" \( -name expanded -o -name run -o -name after \) -print)
if [ -n "$stray" ]; then
  echo "FAIL: a folder's name was run by a shell: $stray" >&2
  failures=$((failures + 1))
fi
# A desktop with the entries installed and no file manager: what opens a folder is still nothing.
data="$tmp/data/applications"
mkdir -p "$data" "$tmp/config"
cp "$play" "$edit" "$data/"
update-desktop-database "$data"
default=$(env -u XDG_CURRENT_DESKTOP XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS="$tmp/data" \
  XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/config" \
  xdg-mime query default inode/directory 2>/dev/null || true)
if [ -n "$default" ]; then
  echo "FAIL: installed, the entries make '$default' what opens folders" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "open-folder: $case_number cases ok"
