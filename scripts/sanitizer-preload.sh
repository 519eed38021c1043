#!/usr/bin/env bash
# Prints the LD_PRELOAD list under which a program built with AddressSanitizer can be leak-checked
# although it draws through Mesa: the sanitizer's runtime first (it must come first in a process),
# then the GL libraries that SDL and the EGL loader open for off-screen frames and close again
# before the program exits. Closed, they take the names of their still-held blocks with them and
# the leak checker reports those against a library it cannot name; preloaded, they stay mapped to
# the end and their memory stays reachable. Libraries this machine lacks are left out.
# Usage: scripts/sanitizer-preload.sh [compiler=gcc]
set -euo pipefail
compiler="${1:-gcc}"
preload="$("$compiler" -print-file-name=libasan.so)"
libdir="$(dirname "$(ldconfig -p | awk '/libEGL\.so\.1 .*x86-64|libEGL\.so\.1 \(libc6,x86-64/ {print $NF; exit}')")"
for lib in libEGL.so.1 libGLESv2.so.2 libEGL_mesa.so.0 dri/swrast_dri.so; do
  if [ -e "$libdir/$lib" ]; then
    preload="$preload $libdir/$lib"
  fi
done
echo "$preload"
