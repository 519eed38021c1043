#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vexel need.
# Idempotent: asks apt only for what is missing, and runs `apt-get update` only then.
# Works as root, or through sudo for an ordinary user.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make git ca-certificates
  # engine dependencies
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libtinyxml2-dev libcurl4-openssl-dev
  # GL for the offscreen renderer (Mesa's software EGL/GL drivers)
  libegl1 libgl1 libgles2 libgl1-mesa-dri libegl-mesa0
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 openssl
  # the fuzz targets (fuzz/run.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # the TrueType font the label tests draw with
  fonts-dejavu-core
  # the JDK for the JNI library and the Java test host (headers, javac, java)
  default-jdk-headless
  # asset generation: mp3 encoding of the synthesised sounds, and the open-licensed fonts
  lame fonts-league-spartan fonts-quicksand fonts-comfortaa
  # manual play under a virtual display, and screenshots of its window (xwd | xwdtopnm | pnmtopng)
  xvfb xdotool x11-apps netpbm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
