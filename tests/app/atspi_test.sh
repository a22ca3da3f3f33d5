#!/bin/sh
# Runs atspi_test.py on the real program under its own Xvfb and D-Bus session, where the
# program's accessibility bridge is always on. Exits 77 (skipped) only when no accessibility bus
# can be started here; a missing tool fails.
#
#   atspi_test.sh PROGRAM MAKE_MP3 WORK_DIR
set -eu

program=$1 make_mp3=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
# pyatspi comes from Debian's package, which installs it for the system's Python; a python3
# found earlier in PATH may not have it.
python=/usr/bin/python3

for tool in Xvfb dbus-run-session dbus-send $python; do
    command -v "$tool" >/dev/null || { echo "atspi: $tool is not installed"; exit 1; }
done
$python -c 'import pyatspi' 2>/dev/null || { echo "atspi: python3-pyatspi is not installed"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$make_mp3" "$work/song.mp3" 5 128 2

# -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "atspi: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

# Asking the session bus for the accessibility bus's address starts that bus.
status=0
dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >"$0/bus.log" 2>&1 || exit 77
    exec "$@"' "$work" $python "$here/atspi_test.py" "$program" "$work/song.mp3" "$work/song.wav" \
    2>"$work/stderr.log" || status=$?
# The buses' and Qt's chatter stays in the log unless something went wrong.
if [ "$status" -eq 77 ]; then
    echo "atspi: SKIP: the accessibility bus did not start"
    cat "$work/bus.log" 2>/dev/null || cat "$work/stderr.log"
elif [ "$status" -ne 0 ]; then
    cat "$work/stderr.log"
fi
exit "$status"
