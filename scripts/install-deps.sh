#!/usr/bin/env bash
# Installs the Debian packages that Vexel needs: `play` what building and playing the game need
# (scripts/play.sh), `all` (the default) that and the test stack (scripts/test.sh, CI).
# Idempotent: asks apt only for what is missing, and runs `apt-get update` only then.
# Works as root, or through sudo for an ordinary user.
# Usage: scripts/install-deps.sh [play|all]
set -euo pipefail

play_packages=(
  # toolchain
  g++ cmake ninja-build pkg-config ca-certificates
  # engine dependencies
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libtinyxml2-dev libcurl4-openssl-dev
  # GL for the window and the offscreen renderer (Mesa's software EGL/GL drivers)
  libegl1 libgl1 libgles2 libgl1-mesa-dri libegl-mesa0
  # asset generation: mp3 encoding of the synthesised sounds, and the open-licensed fonts
  lame fonts-league-spartan fonts-quicksand fonts-comfortaa
)
test_packages=(
  make git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 openssl
  # the fuzz targets (fuzz/run.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # the format check of CI (.ci/run)
  clang-format
  # the TrueType font the label tests draw with
  fonts-dejavu-core
  # the JDK for the JNI library and the Java test host (headers, javac, java)
  default-jdk-headless
  # manual play under a virtual display, and screenshots of its window (xwd | xwdtopnm | pnmtopng);
  # a window manager on it, without which X has no full screen (F11) nor window decorations
  xvfb xdotool x11-apps netpbm openbox
  # the installed game: its menu entry and metainfo checked by the validators, and the Debian
  # package (CPack finds its dependencies with dpkg-shlibdeps, which needs file)
  desktop-file-utils appstream dpkg-dev file
)

case "${1:-all}" in
  play) packages=("${play_packages[@]}") ;;
  all) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [play|all]" >&2
    exit 2
    ;;
esac

# One query for every package (a query each would cost a visible moment at every start); the
# second letter of the status is "i" for an installed package.
declare -A installed=()
while read -r name status; do
  if [ "${status:1:1}" = i ]; then
    installed[$name]=1
  fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
