#!/bin/sh
# The main dialog's conversion against velorin-convert on a 20-minute MP3, side by side.
#
#   bench/gui_bench.sh BUILD_DIR [ROUNDS]
set -eu
build=$1
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/support/velorin-make-mp3" "$work/twenty.mp3" 1200 128 2
QT_QPA_PLATFORM=offscreen "$build/bench/bench-gui" "$work/twenty.mp3" \
    "$build/cli/velorin-convert" "$work" "$rounds"
