#!/usr/bin/env bash
# Installs the Debian packages Kestrova needs when they are missing, then
# configures and builds everything into build/. Run by run.sh, sourced by test.sh.
#
# Environment (all optional; without them the build is the plain one in build/):
#   KESTROVA_SANITIZE  sanitizers to build with, as -fsanitize takes them
#                      (address,undefined or thread); the tree goes to
#                      build-sanitize-<compiler>
#   KESTROVA_FUZZ      1: the fuzz build (clang, libFuzzer coverage, ASan and
#                      UBSan on everything, and the fuzz runs) in build-fuzz
#   CXX                the compiler, as CMake takes it (clang++ installs clang)
#   KESTROVA_JOBS      how many compile jobs run at once (default: every core)
#   KESTROVA_BUILD     the build folder, overriding the ones above
set -euo pipefail

KESTROVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KESTROVA_SANITIZE=${KESTROVA_SANITIZE:-}
KESTROVA_FUZZ=${KESTROVA_FUZZ:-}
KESTROVA_JOBS=${KESTROVA_JOBS:-$(nproc)}
if [ -n "$KESTROVA_FUZZ" ]; then
  export CXX=${CXX:-clang++}
  KESTROVA_BUILD=${KESTROVA_BUILD:-$KESTROVA_ROOT/build-fuzz}
elif [ -n "$KESTROVA_SANITIZE" ]; then
  KESTROVA_BUILD=${KESTROVA_BUILD:-$KESTROVA_ROOT/build-sanitize-$(basename "${CXX:-g++}")}
else
  KESTROVA_BUILD=${KESTROVA_BUILD:-$KESTROVA_ROOT/build}
fi

PACKAGES=(
  cmake g++ make pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  libqt5serialport5-dev libgl1-mesa-dev qt5-image-formats-plugins
  libjpeg-dev libpng-dev libgif-dev zlib1g-dev
  nlohmann-json3-dev libqrencode-dev libpotrace-dev libsvgpp-dev libboost-dev libpolyclipping-dev
  fonts-noto-cjk
  xvfb xauth socat potrace
)
# A compiler other than g++ is installed only when it is asked for; clang's
# sanitizer and libFuzzer runtimes are only recommended by it, so they are
# named.
case "${CXX:-}" in
  *clang++*) PACKAGES+=(clang libclang-rt-dev) ;;
esac

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:" $missing
  local apt=(apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      apt=(sudo apt-get)
    else
      echo "error: these packages are missing and neither root nor sudo is available:" >&2
      echo "  $missing" >&2
      echo "Install them with your package manager, then run this command again." >&2
      exit 1
    fi
  fi
  "${apt[@]}" update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends $missing
}

# The build's own output goes to build/build.log and is shown only when it fails.
build_all() {
  local log="$KESTROVA_BUILD/build.log"
  local configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if [ -n "$KESTROVA_FUZZ" ]; then
    configure+=(-DKESTROVA_FUZZ=ON "-DCMAKE_CXX_COMPILER=$CXX")
  elif [ -n "$KESTROVA_SANITIZE" ]; then
    # Every fault stops the program, so a sanitizer report fails its test.
    local flags="-fsanitize=$KESTROVA_SANITIZE -fno-sanitize-recover=all -fno-omit-frame-pointer"
    configure+=("-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$KESTROVA_SANITIZE")
  fi
  mkdir -p "$KESTROVA_BUILD"
  echo "Building Kestrova in $KESTROVA_BUILD ..."
  if ! { cmake -S "$KESTROVA_ROOT" -B "$KESTROVA_BUILD" "${configure[@]}" &&
         cmake --build "$KESTROVA_BUILD" --parallel "$KESTROVA_JOBS"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "error: the build failed (log: $log)" >&2
    exit 1
  fi
}

install_packages
build_all
