#!/usr/bin/env bash
# The disc's Linux program needs of a viewer's machine only what every x86-64 desktop with X11 or
# XWayland and glibc 2.34 or later has: a 64-bit x86-64 program, its libraries from the list
# below, no glibc symbol newer than 2.34, the C++ and GCC runtimes linked in, no search path of
# its own.
#
#     links.sh PROGRAM
set -euo pipefail
program=$1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

header=$(readelf -h "$program")
grep -q 'Class: *ELF64' <<<"$header" || fail "not a 64-bit ELF program"
grep -q 'Machine: *Advanced Micro Devices X86-64' <<<"$header" || fail "not an x86-64 program"

# The libraries every such desktop has: the C library, the X11/xcb family, xkbcommon,
# fontconfig, freetype and zlib.
allowed='^(libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2|libX11\.so\.6|libX11-xcb\.so\.1|libxcb(-[a-z0-9-]+)?\.so\.[0-9]+|libxkbcommon(-x11)?\.so\.0|libfontconfig\.so\.1|libfreetype\.so\.6|libz\.so\.1)$'
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "no library needed at all: not the dynamically linked program expected"
while read -r library; do
  [[ $library =~ $allowed ]] || fail "needs $library, which a viewer's machine may lack"
done <<<"$needed"
if readelf -d "$program" | grep -Eq '\((RPATH|RUNPATH)\)'; then
  fail "has a library search path of its own"
fi

versions=$(objdump -T "$program" | grep -o '(\?\(GLIBC\|GLIBCXX\|CXXABI\|GCC\)_[0-9.]*' | tr -d '(' | sort -u)
while read -r version; do
  [ -n "$version" ] || continue
  case $version in
    GLIBC_*)
      newest=$(printf '%s\n%s\n' "${version#GLIBC_}" 2.34 | sort -V | tail -1)
      [ "$newest" = 2.34 ] || fail "uses glibc $version, newer than 2.34"
      ;;
    *) fail "uses $version of the C++ or GCC runtime, which must be linked in" ;;
  esac
done <<<"$versions"

[ "$failures" -eq 0 ] || exit 1
echo "links: ok ($(wc -l <<<"$needed") libraries: $(tr '\n' ' ' <<<"$needed"))"
echo "glibc versions: $(grep GLIBC_ <<<"$versions" | sort -V | tail -1)"
