#!/bin/sh
# Drives the real program under Xvfb as a person would: Open, choose an MP3 in the file
# dialog, Convert and Save, name the WAV, close the result box with Enter. Then checks the WAV
# against what velorin-convert writes for the same MP3, and keeps a screenshot of the dialog
# with the file opened.
#
#   e2e_test.sh PROGRAM MAKE_MP3 VELORIN_CONVERT WORK_DIR SCREENSHOT
set -eu

program=$1 make_mp3=$2 convert=$3 work=$4 screenshot=$5

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed"; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/ref"
"$make_mp3" "$work/song.mp3" 5 128 2
"$convert" -d "$work/ref" "$work/song.mp3" >/dev/null

# -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# A window whose title is exactly $1, waited for up to 20 seconds.
wait_window() {
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null || true
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "e2e: no window \"$1\"" >&2
    return 1
}

QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app=$!
wait_window "Velorin-1.06" >/dev/null

# The focus starts on "About..."; going back in the tab order reaches "&Convert and Save..."
# and then "Open...".
xdotool key shift+Tab shift+Tab space
wait_window "Open" >/dev/null
sleep 0.5
xdotool type --delay 20 "$work/song.mp3"
xdotool key Return

wait_window "Velorin-1.06" >/dev/null
sleep 0.5
import -window root "$screenshot"

xdotool key alt+c
wait_window "Save As" >/dev/null
sleep 0.5
# The name field starts with "*.wav" selected.
xdotool key ctrl+a
xdotool type --delay 20 "$work/out.wav"
xdotool key Return

wait_window "Velorin-1.00" >/dev/null
sleep 0.5
xdotool key Return

wait_window "Velorin-1.06" >/dev/null
xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "e2e: the program did not end on Escape"
    exit 1
fi
app=

cmp "$work/out.wav" "$work/ref/song.wav"
echo "e2e: $work/out.wav matches velorin-convert; screenshot in $screenshot"
