#!/bin/sh
# Starts the movie menu of this disc: the disc's own program, or, where it cannot run (another
# processor, an older C library, not on the disc), an installed launcher on the disc, or else the
# disc's web page in the desktop's browser.

# The disc's root is $0 without its last component: "$(dirname ...)" would drop newlines that end
# the folder's name, and cd would look a relative name up in CDPATH.
unset CDPATH
case $0 in
*/*) disc=${0%/*} ;;
*) disc=. ;;
esac
case $disc in
'') disc=/ ;;
/*) ;;
*) disc=./$disc ;;
esac
cd -P -- "$disc" || exit 1

# Whether ./launcher-linux is a program this computer runs: an x86-64 Linux program that may be
# started, on an x86-64 processor, with glibc 2.34 or later (the oldest the disc's program is built
# for). Asked before it is started, so that it can take this script's place: a shell would run a
# file the system cannot start as a script of its own, and the system's loader refuses a program
# built for a newer C library only once it is started.
runs_here() {
    [ -f ./launcher-linux ] && [ -x ./launcher-linux ] || return 1
    case $(uname -m) in
    x86_64 | amd64) ;;
    *) return 1 ;;
    esac
    header=$(od -An -tx1 -N20 ./launcher-linux 2>/dev/null | tr -d ' \n')
    case $header in
    7f454c460201????????????????????????3e00) ;;
    *) return 1 ;;
    esac
    glibc=$(getconf GNU_LIBC_VERSION 2>/dev/null) || return 1
    glibc=${glibc#glibc }
    major=${glibc%%.*}
    minor=${glibc#*.}
    minor=${minor%%.*}
    case $major.$minor in
    *[!0-9.]* | .* | *.) return 1 ;;
    esac
    [ "$major" -gt 2 ] || { [ "$major" -eq 2 ] && [ "$minor" -ge 34 ]; }
}

if runs_here; then
    # From a disc the program starts soonest when it is read in one sweep first.
    cat ./launcher-linux >/dev/null 2>&1
    exec ./launcher-linux "$@"
fi
echo "autorun.sh: the disc's launcher-linux cannot run on this computer" >&2

# An installed launcher, told by what it says it is: another program may be called the same.
if command -v launcher >/dev/null 2>&1; then
    case $(launcher --version 2>/dev/null) in
    "launcher (disc-launcher) "*) exec launcher --open "$PWD" ;;
    esac
fi

page="$PWD/Open me in a browser.html"
if [ -f "$page" ] && command -v xdg-open >/dev/null 2>&1; then
    exec xdg-open "$page"
fi
echo "autorun.sh: nothing on this computer can show the disc: open it in a file manager" >&2
exit 1
