#!/usr/bin/env bash
# The disc image as the Linux kernel reads it. Debian's own kernel boots in a virtual machine
# with the image in an IDE CD-ROM drive and a small busybox initramfs that mounts it three ways:
# Rock Ridge (what Linux desktops get), Joliet ("-o norock": the names Windows reads) and plain
# ISO 9660 ("-o norock,nojoliet"). For each it reports every path with its mode, owner, size and
# content checksum, and what the kernel logged about the disc. The report must equal what the
# folder holds, as the disc makes it readable: read-only, root's, executable where the folder's
# file was or where Linux desktops start the disc, symbolic links as the files they point to.
#
#     kernel-mount.sh LAUNCHER_CHECK DEMO_DISC AUTORUN_SH
set -euo pipefail
tool=$(realpath "$1")
demo=$2
autorun=$3
SECONDS=0
step() { echo "[$SECONDS s] $*"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kernel-mount.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Debian's kernel, unpacked into the cache by scripts/fetch-test-kernel (install-deps runs it).
kernel_dir=$(bash "$(dirname "$0")/../../../scripts/fetch-test-kernel" --print-dir) ||
  fail "no kernel to boot (scripts/install-deps unpacks it)"
vmlinuz=$(ls "$kernel_dir"/boot/vmlinuz-*)
kernel=${vmlinuz##*/vmlinuz-}

# The folder: the demo disc, made clean, with the hard cases.
disc="$work/Home Movies"
cp -r "$demo" "$disc"
cp "$disc/Images/cover4.jpg" "$disc/Images/cover5.jpg"  # the demo leaves one cover out
printf 'MZ stand-in for the Windows program\n' > "$disc/launcher.exe"
# A name of 100 characters: Joliet holds 103.
long="Extras/A long name of one hundred characters $(printf '%058d' 0).avi"
# path | made as | what Rock Ridge shows of it
cases="
Extras/2/3/4/5/6/7/8/9/bottom.txt | file 0644 | -r--r--r--
Movies/Party 🎉.avi               | file 0644 | -r--r--r--
$long                             | file 0600 | -r--r--r--
Extras/set-uid tool               | file 4755 | -r-xr-xr-x
Extras/notes.txt                  | file 0664 | -r--r--r--
autorun.sh                        | autorun   | -r-xr-xr-x
launcher-linux                    | program   | -r-xr-xr-x
Extras/cover.jpg                  | link ../Images/cover1.jpg | -r--r--r--
"
trim() { sed 's/^ *//; s/ *$//' <<< "$1"; }
while IFS='|' read -r path how mode; do
  [ -n "$path" ] || continue
  path=$(trim "$path") how=$(trim "$how")
  mkdir -p "$(dirname "$disc/$path")"
  case $how in
    file\ *)
      printf 'the file %s\n' "$path" > "$disc/$path"
      chmod "${how#file }" "$disc/$path"
      ;;
    autorun) install -m 0755 "$autorun" "$disc/$path" ;;
    # The start of a 64-bit x86-64 ELF program, as the check wants it.
    program)
      printf '\177ELF\2\1\1\0\0\0\0\0\0\0\0\0\2\0\076\0stand-in' > "$disc/$path"
      chmod 0755 "$disc/$path"
      ;;
    link\ *) ln -s "${how#link }" "$disc/$path" ;;
    *) fail "unknown case kind: $how" ;;
  esac
done <<< "$cases"
[ "$(stat -c %a "$disc/Extras/set-uid tool")" = 4755 ] || fail "the folder lost the set-uid bit"

# No errors (the demo's one warning is a cover found by ignoring letter case), no --force.
"$tool" --image "$work/disc.iso" "$disc" > "$work/image.txt" 2>&1 ||
  fail "no image: $(cat "$work/image.txt")"
step "image made"

# The initramfs: busybox, the modules the CD-ROM drive and ISO 9660 need, in the order they load.
root="$work/initramfs"
mkdir -p "$root/bin" "$root/modules" "$root/mnt" "$root/proc" "$root/sys" "$root/dev"
cp /bin/busybox "$root/bin/busybox"
modprobe -d "$kernel_dir" -S "$kernel" --show-depends -a ata_piix sr_mod isofs |
  awk '$1 == "insmod" { print $2 }' |
  awk '!seen[$0]++' > "$work/modules"
while read -r module; do
  cp "$module" "$root/modules/"
  basename "$module" >> "$root/modules/order"
done < "$work/modules"
cat > "$root/init" << 'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
echo "kernel-mount: init of $(uname -r)"
# The console carries the report alone; the kernel's messages are read with dmesg.
echo 1 > /proc/sys/kernel/printk
while read -r module; do
  insmod "/modules/$module" || echo "kernel-mount: $module did not load"
done < /modules/order
for _ in $(seq 300); do [ -b /dev/sr0 ] && break; sleep 0.1; done
# Every path below the mount point: kind and mode, owner, size and checksum of files.
listing() {
  cd /mnt && find . -mindepth 1 | sort | while IFS= read -r path; do
    if [ -f "$path" ] && [ ! -L "$path" ]; then
      echo "$(stat -c '%A %u:%g %s' "$path") $(md5sum < "$path" | cut -d' ' -f1) ${path#./}"
    else
      echo "$(stat -c '%A %u:%g' "$path") - - ${path#./}"
    fi
  done
  cd /
}
for view in rock:ro norock:ro,norock plain:ro,norock,nojoliet; do
  echo "kernel-mount: view ${view%%:*}"
  echo "mount: ${view%%:*}" > /dev/kmsg
  if mount -t iso9660 -o "${view#*:}" /dev/sr0 /mnt; then
    listing
    umount /mnt
  fi
done
echo "kernel-mount: kernel log"
# What it said of the disc and the drive once the mounts began.
dmesg | sed -n 's/^\[[ 0-9.]*\] //; /^mount: rock$/,$p' | grep -i -e '^mount: ' -e iso -e rock \
  -e joliet -e sr0 -e 'i/o' -e error
echo "kernel-mount: end"
poweroff -f
EOF
chmod 0755 "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$work/initramfs.cpio"

# Emulated, never KVM: on machines that are themselves virtual, /dev/kvm can be there and writable
# while a guest under it never runs a single instruction (seen: not one line on the console in 180
# s). Emulation boots this small kernel in well under a minute everywhere.
accel=tcg
step "initramfs made ($(wc -l < "$work/modules") modules); starting the virtual machine ($accel)"
status=0
timeout 180 qemu-system-x86_64 -accel "$accel" -m 256 -nodefaults -no-reboot -display none \
  -serial "file:$work/console.log" -kernel "$vmlinuz" -initrd "$work/initramfs.cpio" \
  -append 'console=ttyS0 quiet panic=-1' \
  -drive "file=$work/disc.iso,if=ide,media=cdrom,readonly=on,format=raw" || status=$?
tr -d '\r' < "$work/console.log" > "$work/console.txt"
grep -q '^kernel-mount: init of ' "$work/console.txt" ||
  fail "the virtual machine did not boot (qemu's exit code $status); its console:
$(tail -40 "$work/console.txt")"
grep -qx 'kernel-mount: end' "$work/console.txt" ||
  fail "the virtual machine did not finish (qemu's exit code $status, 124: 180 s passed); its console:
$(tail -40 "$work/console.txt")"
[ "$status" = 0 ] || fail "qemu's exit code $status"
step "the virtual machine is done"
section() { sed -n "/^kernel-mount: $1\$/,/^kernel-mount: /{/^kernel-mount: /!p}" "$work/console.txt"; }
if grep -q 'did not load' "$work/console.txt"; then fail "$(grep 'did not load' "$work/console.txt")"; fi

# What the kernel should show of the folder. Symbolic links are read through; Rock Ridge gives
# every folder and file to root, read-only, with the executable bits where any was set or where
# desktops start the disc, and no set-id bit; without Rock Ridge the kernel shows everything
# r-x and root's.
line() { # MODE PATH [SHOWN]: the folder's file as the kernel should report it (under SHOWN)
  echo "$1 0:0 $(stat -L -c %s "$disc/$2") $(md5sum < "$disc/$2" | cut -d' ' -f1) ${3:-$2}"
}
# Joliet shows the folder that ISO 9660 moves the deep folders into, empty, as launcher-check
# knows.
expected() { # VIEW
  {
    cd "$disc" && find -L . -mindepth 1
    if [ "$1" = norock ]; then echo ./rr_moved; fi
  } | LC_ALL=C sort | while IFS= read -r path; do
    path=${path#./}
    if [ -d "$disc/$path" ] || [ "$path" = rr_moved ]; then
      echo "dr-xr-xr-x 0:0 - - $path"
    elif [ "$1" = norock ] || [ -n "$(find -L "$disc/$path" -perm /111)" ] ||
      [ "$path" = autorun.sh ] || [ "$path" = launcher-linux ]; then
      line -r-xr-xr-x "$path"
    else
      line -r--r--r-- "$path"
    fi
  done
}
for view in rock norock; do
  section "view $view" > "$work/$view.txt"
  expected "$view" > "$work/$view.expected"
  diff "$work/$view.expected" "$work/$view.txt" ||
    fail "the kernel's $view view differs from the folder (expected <, kernel >)"
done
# The cases, as each says.
while IFS='|' read -r path how mode; do
  [ -n "$path" ] || continue
  path=$(trim "$path") mode=$(trim "$mode")
  grep -qxF -e "$(line "$mode" "$path")" "$work/rock.txt" ||
    fail "Rock Ridge does not show $path as $mode: $(grep -F "$path" "$work/rock.txt")"
done <<< "$cases"
# Plain ISO 9660 has names of its own and folders at most eight deep: the deep folder lies in
# rr_moved, with an empty file where it was. Every file is there with its content.
plain=$(section "view plain")
grep -qxF -e "$(line -r-xr-xr-x Extras/2/3/4/5/6/7/8/9/bottom.txt rr_moved/8/9/bottom.txt)" \
  <<< "$plain" ||
  fail "plain ISO 9660 has no rr_moved/8/9/bottom.txt: $(grep bottom <<< "$plain")"
empty=$(md5sum < /dev/null | cut -d' ' -f1)
grep -qxF -e "-r-xr-xr-x 0:0 0 $empty extras/2/3/4/5/6/7/8" <<< "$plain" ||
  fail "plain ISO 9660 has no empty file extras/2/3/4/5/6/7/8"
contents() { awk '$3 != "-" { print $3, $4 }' | LC_ALL=C sort; }
diff <({ contents < "$work/rock.txt"; echo "0 $empty"; } | LC_ALL=C sort) <(contents <<< "$plain") ||
  fail "plain ISO 9660 does not hold every file with its content (expected <, kernel >)"
# The kernel's word on each mount: the extensions it found, and no complaint.
diff <(printf '%s\n' 'mount: rock' 'ISO 9660 Extensions: Microsoft Joliet Level 3' \
  'ISO 9660 Extensions: IEEE_1282' 'mount: norock' 'ISO 9660 Extensions: Microsoft Joliet Level 3' \
  'mount: plain') <(section "kernel log") || fail "the kernel's log (expected <, kernel >)"
step "compared"
echo "kernel mount: ok"
