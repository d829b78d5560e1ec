#!/bin/sh
# A stand-in codec installer: installs nothing.
echo "Demo Codec Pack: nothing to install, this is a demo disc."
