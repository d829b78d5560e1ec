#!/bin/sh
# A stand-in installer that shows a note when it can, and prints it otherwise.
text="Subtitle Fonts: nothing to install, this is a demo disc."
if [ -n "$DISPLAY" ] && command -v xmessage >/dev/null 2>&1; then
    exec xmessage -center -timeout 10 "$text"
fi
echo "$text"
