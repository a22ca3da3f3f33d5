#!/usr/bin/env bash
# Builds Velorin and starts it. The build generates build/demo.mp3 to open first.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build build Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=OFF

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No display to show Velorin on; convert from the command line instead:" \
        "$ROOT/build/cli/velorin-convert $ROOT/build/demo.mp3" >&2
    exit 1
fi
say "starting Velorin; a demo MP3 to open is $ROOT/build/demo.mp3"
exec "$ROOT/build/app/Velorin-1.00"
