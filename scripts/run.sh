#!/usr/bin/env bash
# Builds Velorin and converts the demo MP3 that the build generates.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=OFF

say "converting the demo MP3"
"$ROOT/build/cli/velorin-convert" -f -o "$ROOT/build/demo.wav" "$ROOT/build/demo.mp3"
say "the WAV is at $ROOT/build/demo.wav"
