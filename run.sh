#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrova in its working folder.
# Arguments are passed on to the application.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"

# The window needs a display; the command line (--export, --help) does not.
wants_window=1
for arg in "$@"; do
  case "$arg" in -*) wants_window=0 ;; esac
done
if [ "$wants_window" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "error: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Kestrova is a desktop application; start it from a graphical session." >&2
  exit 2
fi

workdir=${KESTROVA_WORKDIR:-$root/workdir}
mkdir -p "$workdir"
# A new working folder gets the sample material presets; edited ones are kept.
for preset in dataFile_zh.json dataFile_en.json dataFile_ko.json; do
  [ -e "$workdir/$preset" ] || cp "$root/resources/presets/$preset" "$workdir/$preset"
done
cd "$workdir"
exec "$root/build/bin/kestrova" "$@"
